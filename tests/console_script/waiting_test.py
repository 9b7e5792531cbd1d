"""When a key may be typed: a program that never blocks shows nothing of what it waits
for, and falls back to the terminal's echo; one that blocks in no input is not ready."""

import unittest
from unittest import mock

import tool_path  # noqa: F401
from console_script import waiting


def thread(state, syscall, wake_ups=0):
    return waiting.Thread(pid=10, tid=10, state=state, syscall=syscall, first_argument=0,
                          wake_ups=wake_ups)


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

    def test_a_program_running_at_every_look_is_busy_and_goes_by_the_echo(self):
        running = [thread("R", -1)] * 30
        self.assertTrue(self.ready_after(running, echoes=False))
        self.assertFalse(self.ready_after(running, echoes=True))

    def test_a_program_that_ran_only_a_moment_is_not_ready(self):
        self.assertFalse(self.ready_after([thread("R", -1)] * 5, echoes=False))

    def test_a_program_that_blocks_in_no_input_is_not_ready(self):
        # A long sleep (nanosleep, 35) with no wake-up: not the key wait's rhythm.
        self.assertFalse(self.ready_after([thread("S", 35)] * 30, echoes=False))

    def test_the_key_waits_rhythm_is_ready(self):
        looks = [thread("S", 35, wake_ups=n // 3) for n in range(30)]
        self.assertTrue(self.ready_after(looks, echoes=True))


if __name__ == "__main__":
    unittest.main()
