"""The terminal's settings put back however the probe ends: at its exit, on a fault or a
signal, while keys are polled, and across a stop and a continue."""

import os
import re
import shutil
import signal
import tempfile
import unittest

from pseudo_terminal import eventually, Probe, is_raw, type_until_reported


class Restoration(unittest.TestCase):
    def assert_put_back(self, probe):
        self.assertEqual(probe.settings(), probe.before)

    def test_settings_are_put_back_however_the_process_ends(self):
        endings = [([], 0), (["return"], 0), (["fault"], (128 + signal.SIGSEGV, 128 + signal.SIGILL)),
                   (["abort"], 128 + signal.SIGABRT)]
        for ending, code in endings:
            with self.subTest(ending=ending), Probe("mode", "0", "peek", "ready", *ending) as probe:
                probe.report()
                probe.report()
                if isinstance(code, tuple):
                    self.assertIn(probe.wait(), code)
                else:
                    self.assertEqual(probe.wait(), code)
                self.assert_put_back(probe)

    def test_settings_are_put_back_on_a_signal_while_keys_are_polled(self):
        # Every signal that ends the process or dumps its core by default and that a
        # handler may take.
        ending = [signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1,
                  signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF, signal.SIGXCPU,
                  signal.SIGSYS, signal.SIGTRAP, signal.SIGIO, signal.SIGSTKFLT, signal.SIGPWR,
                  signal.SIGRTMIN, signal.SIGRTMIN + 7, signal.SIGRTMAX,
                  # Not held off yet: the probe has made no write that could raise them.
                  signal.SIGPIPE, signal.SIGXFSZ]
        for sent in ending:
            with self.subTest(signal=signal.strsignal(sent)), \
                    Probe("colour", "1E", "pid", "polls") as probe:
                pid = int(probe.report().split()[1])
                self.assertTrue(eventually(lambda: is_raw(probe.settings())))
                os.kill(pid, sent)
                self.assertEqual(probe.wait(), 128 + sent)
                self.assert_put_back(probe)
                self.assertTrue(probe.output().endswith(b"\x1b[0m"), probe.output())

    @unittest.skipIf(shutil.which("strace") is None, "no strace to time the signal")
    def test_a_continue_during_or_after_the_restore_at_exit_sets_nothing_again(self):
        """strace times it: a first run finds the last call that sets the terminal and the
        last change of the signal mask, both made by the restore at exit; a second run
        sends SIGCONT as one of them returns."""
        steps = ("colour", "1E", "mode", "0", "peek", "ready")
        with tempfile.TemporaryDirectory() as folder:
            trace = os.path.join(folder, "trace")
            with Probe(*steps, tracer=("strace", "-qq", "-o", trace,
                                       "-e", "trace=ioctl,rt_sigprocmask")) as probe:
                probe.report()
                self.assertEqual(probe.wait(), 0)
            with open(trace) as calls:
                calls = [line.split("(")[0] + (" set" if re.match(r"ioctl\(.*TCSETS", line) else "")
                         for line in calls if line.startswith(("ioctl(", "rt_sigprocmask("))]
        ioctls = [call for call in calls if call.startswith("ioctl")]
        masks = calls.count("rt_sigprocmask")
        for call, number in (("ioctl", len(ioctls) - ioctls[::-1].index("ioctl set")),
                             ("rt_sigprocmask", masks)):
            with self.subTest(call=call), Probe(*steps, tracer=(
                    "strace", "-qq", "-o", "/dev/null",
                    "-e", f"inject={call}:signal=SIGCONT:when={number}")) as probe:
                probe.report()
                self.assertEqual(probe.wait(), 0)
                self.assert_put_back(probe)
                self.assertTrue(probe.output().endswith(b"\x1b[0m"), probe.output())

    def test_keys_typed_between_polls_are_keys_not_echo(self):
        with Probe("mode", "0", "peek", "pid", "polls") as probe:
            probe.report()
            pid = int(probe.report().split()[1])
            self.assertEqual(type_until_reported(probe, b"k"), "key 4B 25 6B 0")
            os.kill(pid, signal.SIGTERM)
            probe.wait()
            self.assertNotIn(b"k", probe.output())

    def test_a_stopped_process_gives_the_terminal_back_and_takes_it_again(self):
        with Probe("pid", "polls") as probe:
            pid = int(probe.report().split()[1])
            self.assertTrue(eventually(lambda: is_raw(probe.settings())))
            os.kill(pid, signal.SIGTSTP)
            self.assertTrue(eventually(lambda: probe.settings() == probe.before),
                            "not put back while stopped")
            with open(f"/proc/{pid}/stat") as status:
                self.assertEqual(status.read().split()[2], "T")
            os.kill(pid, signal.SIGCONT)
            self.assertTrue(eventually(lambda: is_raw(probe.settings())), "not taken again")
            self.assertEqual(type_until_reported(probe, b"k"), "key 4B 25 6B 0")
            os.kill(pid, signal.SIGTERM)
            self.assertEqual(probe.wait(), 128 + signal.SIGTERM)
            self.assert_put_back(probe)


if __name__ == "__main__":
    unittest.main()
