"""The environment of a program run under strace."""
import os

# LeakSanitizer stops a program that is traced, at its exit: a sanitized build goes
# without it there.
TRACED_ENVIRONMENT = dict(os.environ, ASAN_OPTIONS=":".join(filter(None, [
    os.environ.get("ASAN_OPTIONS", ""), "detect_leaks=0"])))
