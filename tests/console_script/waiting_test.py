"""When a key may be typed: a program that keeps a processor busy shows nothing of what
it waits for, and goes by the terminal's echo; one that blocks in no input is not
ready; the key wait's rhythm is ready."""

import unittest
from unittest import mock

import tool_path  # noqa: F401
from console_script import waiting


def thread(state, syscall, wake_ups=0, ticks=0):
    return waiting.Thread(pid=10, tid=10, state=state, syscall=syscall, first_argument=0,
                          wake_ups=wake_ups, processor_ticks=ticks)


def ticks_after(looks, share):
    """The processor ticks of a thread that uses the share of a processor, at each of
    the looks 10 ms apart."""
    return [int(share * waiting.CLOCK_TICKS * 0.01 * look) for look in range(looks)]


class Watch(unittest.TestCase):
    def watch(self, looks, echoes):
        """An InputWatch of a Linux program whose thread is seen as looks says, one
        look every 10 ms, with the terminal's echo as echoes says."""
        clock = iter(0.01 * n for n in range(1000))
        self.enterContext(mock.patch.object(waiting.time, "monotonic", lambda: next(clock)))
        self.enterContext(mock.patch.object(waiting, "unread_bytes", lambda path: 0))
        self.enterContext(mock.patch.object(waiting, "word_size", lambda pid: 64))
        found = iter(looks)
        self.enterContext(mock.patch.object(waiting, "threads", lambda pid: [next(found)]))
        return waiting.InputWatch(lambda: [10], 10, "/dev/pts/0", False, lambda: echoes)

    def ready_after(self, looks, echoes):
        watch = self.watch(looks, echoes)
        return [watch.ready() for _ in looks][-1]

    def test_a_program_that_keeps_a_processor_busy_goes_by_the_echo(self):
        # A loop that polls with no sleep: all of a processor on Linux, running at every
        # look; a quarter under Wine, in one short wait for its server after another.
        for looks in ([thread("R", -1, ticks=t) for t in ticks_after(30, 1.0)],
                      [thread("S", 0, wake_ups=n, ticks=t)
                       for n, t in enumerate(ticks_after(30, 0.25))]):
            self.assertTrue(self.ready_after(looks, echoes=False))
            self.assertFalse(self.ready_after(looks, echoes=True))

    def test_a_program_busy_only_a_moment_or_a_little_is_not_ready(self):
        self.assertFalse(self.ready_after([thread("R", -1, ticks=t)
                                           for t in ticks_after(5, 1.0)], echoes=False))
        self.assertFalse(self.ready_after([thread("R", -1, ticks=t)
                                           for t in ticks_after(30, 0.05)], echoes=False))

    def test_a_program_that_blocks_in_no_input_is_not_ready(self):
        # A long sleep (nanosleep, 35) with no wake-up: not the key wait's rhythm.
        self.assertFalse(self.ready_after([thread("S", 35)] * 30, echoes=False))

    def test_the_key_waits_rhythm_is_ready(self):
        looks = [thread("S", 35, wake_ups=n // 3) for n in range(30)]
        self.assertTrue(self.ready_after(looks, echoes=True))


if __name__ == "__main__":
    unittest.main()
