"""When a key may be typed: a program that keeps a processor busy shows nothing of what
it waits for, and goes by the terminal's echo; one that blocks in no input is not
ready; the key wait's rhythm is ready. Under Wine, after a key typed at a lasting wait
for the server, the next waits until the program has taken it."""

import termios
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


class WineLastingWait(unittest.TestCase):
    """A Windows program whose thread waits for the Wine server (a read of a pipe, 0),
    beside its console host, which reads the terminal; one look every 10 ms."""

    def setUp(self):
        self.now = 0.0
        self.program = thread("S", 0, wake_ups=5)
        self.output = 0
        host = waiting.Thread(pid=20, tid=20, state="S", syscall=0, first_argument=0,
                              wake_ups=0)
        self.enterContext(mock.patch.object(waiting.time, "monotonic", lambda: self.now))
        self.enterContext(mock.patch.object(waiting, "unread_bytes", lambda path: 0))
        self.enterContext(mock.patch.object(waiting, "word_size", lambda pid: 64))
        self.enterContext(mock.patch.object(
            waiting, "threads", lambda pid: [self.program] if pid == 10 else [host]))
        self.enterContext(mock.patch.object(
            waiting, "descriptor_target",
            lambda pid, descriptor: "/dev/pts/0" if pid == 20 else "pipe:[7]"))
        self.enterContext(mock.patch.object(
            waiting, "process_name", lambda pid: "conhost.exe" if pid == 20 else "prog.exe"))
        self.watch = waiting.InputWatch(lambda: [10, 20], 10, "/dev/pts/0", True,
                                        lambda: False, output_size=lambda: self.output)

    def look(self, looks=1, **program):
        """The program's thread as given for that many looks; whether the last was ready."""
        ready = None
        for _ in range(looks):
            self.program = waiting.Thread(**{**vars(self.program), **program})
            ready = self.watch.ready()
            self.now += 0.01
        return ready

    def type_at_the_wait(self):
        self.assertTrue(self.look(5))
        self.watch.typed(b"a")

    def test_a_key_wait_has_taken_the_key_once_it_waits_again(self):
        self.type_at_the_wait()
        self.assertFalse(self.look(5))  # not woken up yet
        self.assertFalse(self.look(1, syscall=1, wake_ups=9))  # its poll and answer
        self.assertFalse(self.look(2, syscall=0))  # waiting again, but only just
        self.assertTrue(self.look(3))

    def test_after_a_burst_of_calls_and_a_long_sleep_it_is_busy_not_waiting(self):
        self.type_at_the_wait()
        for wake_ups in range(6, 12):
            self.look(1, syscall=1, wake_ups=wake_ups)
        self.assertFalse(self.look(100, syscall=23))  # a sleep of a second, in select

    def test_a_line_read_has_taken_the_key_once_it_is_echoed(self):
        self.type_at_the_wait()
        self.assertFalse(self.look(1))
        self.output = 1
        self.assertTrue(self.look(1))

    def test_a_line_read_without_echo_has_taken_it_after_a_while(self):
        self.type_at_the_wait()
        looks = round(waiting.SERVED_ALONE / 0.01)
        self.assertFalse(self.look(looks - 1))
        self.assertTrue(self.look(2))


if __name__ == "__main__":
    unittest.main()


class AfterAKey(unittest.TestCase):
    """What a key asks of the program before the next may go: a key that ends a line read
    waits for the reader to come back from it; a key typed at a key wait under Wine
    waits for the console host to deal with it and for the program's poll to look."""

    def setUp(self):
        self.now = 0.0
        self.enterContext(mock.patch.object(waiting.time, "monotonic", lambda: self.now))
        self.enterContext(mock.patch.object(waiting, "unread_bytes", lambda path: 0))
        self.enterContext(mock.patch.object(waiting, "word_size", lambda pid: 64))
        # Descriptor 0 is the terminal; any other a pipe (to the Wine server).
        self.enterContext(mock.patch.object(
            waiting, "descriptor_target",
            lambda pid, descriptor: "/dev/pts/0" if descriptor == 0 else "pipe:[7]"))
        self.enterContext(mock.patch.object(
            waiting, "process_name", lambda pid: "conhost.exe" if pid == 20 else "prog.exe"))
        self.enterContext(mock.patch.object(waiting, "threads", lambda pid: self.seen[pid]()))

    def first_ready(self, watch, since, until):
        """The first time from since on, looking every 5 ms, that the watch is ready."""
        self.now = since
        while self.now < until:
            if watch.ready():
                return round(self.now, 3)
            self.now += 0.005
        return None

    @staticmethod
    def thread(pid, state, syscall, descriptor=0, wake_ups=0):
        return waiting.Thread(pid=pid, tid=pid, state=state, syscall=syscall,
                              first_argument=descriptor, wake_ups=wake_ups)

    def canonical(self):
        characters = [b"\0"] * termios.NCCS
        characters[termios.VEOF] = b"\x04"
        return [termios.ICRNL, 0, 0, termios.ICANON | termios.ECHO, 0, 0, characters]

    def test_a_key_that_ends_a_line_read_waits_for_the_reader_to_read_again(self):
        # Blocked in a read of its terminal until 0.2 s, running until 0.3 s, then
        # blocked in the next read.
        def program():
            if self.now < 0.2:
                return [self.thread(10, "S", 0, wake_ups=3)]
            if self.now < 0.3:
                return [self.thread(10, "R", -1, wake_ups=3)]
            return [self.thread(10, "S", 0, wake_ups=4)]

        self.seen = {10: program}
        for key, ready_at in ((b"\x04", 0.3), (b"\r", 0.3), (b"a", 0.055)):
            with self.subTest(key=key):
                watch = waiting.InputWatch(lambda: [10], 10, "/dev/pts/0", False,
                                           lambda: True, self.canonical)
                self.assertEqual(self.first_ready(watch, 0.0, 0.1), 0.0)
                watch.typed(key)
                self.assertEqual(self.first_ready(watch, 0.055, 0.5), ready_at)

    def test_a_key_at_a_key_wait_that_then_blocks_in_a_poll_is_taken_once_it_blocks(self):
        # A key wait that has looked every 10 ms (in rhythm when the key goes at 0.1 s),
        # takes the key at 0.1 s, sleeps once until 0.12 s and then blocks in a poll of
        # the terminal until the next key.
        def program():
            if self.now < 0.1:
                return [self.thread(10, "S", 7, wake_ups=int(self.now / 0.01))]
            if self.now < 0.12:
                return [self.thread(10, "S", 35, wake_ups=11)]
            return [self.thread(10, "S", 7, wake_ups=12)]

        self.seen = {10: program}
        watch = waiting.InputWatch(lambda: [10], 10, "/dev/pts/0", False, lambda: False)
        self.assertIsNotNone(self.first_ready(watch, 0.0, 0.1))
        while self.now < 0.1:  # long enough to see the rhythm
            self.assertTrue(watch.ready())
            self.now += 0.005
        watch.typed(b"a")
        ready_at = self.first_ready(watch, 0.105, 1.0)
        self.assertIsNotNone(ready_at)
        self.assertGreaterEqual(ready_at, 0.12 + waiting.STEADY_READ)

    def test_a_key_for_a_busy_program_under_wine_waits_for_the_console_host(self):
        # The program polls without sleeping throughout; the console host reads the
        # terminal, takes the key at 0.4 s and deals with it until 0.6 s.
        def program():
            return [waiting.Thread(pid=10, tid=10, state="R", syscall=-1, first_argument=0,
                                   wake_ups=0, processor_ticks=int(self.now * 100))]

        def host():
            if self.now < 0.4:
                return [self.thread(20, "S", 0, wake_ups=5)]
            if self.now < 0.6:
                return [self.thread(20, "S", 0, descriptor=1, wake_ups=6)]
            return [self.thread(20, "S", 0, wake_ups=7)]

        self.seen = {10: program, 20: host}
        self.enterContext(mock.patch.object(waiting, "CLOCK_TICKS", 100))
        watch = waiting.InputWatch(lambda: [10, 20], 10, "/dev/pts/0", True, lambda: False)
        self.assertIsNotNone(self.first_ready(watch, 0.0, 0.4))
        watch.typed(b"e")
        ready_at = self.first_ready(watch, self.now + 0.005, 1.5)
        self.assertIsNotNone(ready_at)
        self.assertGreaterEqual(ready_at, 0.6 + waiting.BUSY_POLL_TIME)

    def test_a_key_at_a_key_wait_under_wine_waits_for_the_console_host_and_the_poll(self):
        # The program polls every 5 ms throughout (it runs at 0.1 s, as the key goes);
        # the console host reads the terminal, takes the key at 0.1 s and deals with it
        # until 0.35 s (the first key), then reads the terminal again.
        def program():
            state = ("R", -1) if self.now == 0.1 else ("S", 35)
            return [self.thread(10, *state, wake_ups=int(self.now / 0.005))]

        def host():
            if self.now <= 0.1:
                return [self.thread(20, "S", 0, wake_ups=5)]
            if self.now < 0.35:
                return [self.thread(20, "S", 0, descriptor=1, wake_ups=6)]
            return [self.thread(20, "S", 0, wake_ups=7)]

        self.seen = {10: program, 20: host}
        watch = waiting.InputWatch(lambda: [10, 20], 10, "/dev/pts/0", True, lambda: False)
        self.assertIsNotNone(self.first_ready(watch, 0.0, 0.1))
        self.now = 0.1
        watch.typed(b"\r")
        ready_at = self.first_ready(watch, 0.105, 1.0)
        # Four of the program's wake-ups after the console host is back at 0.35 s.
        self.assertGreaterEqual(ready_at, 0.35 + 4 * 0.005)
