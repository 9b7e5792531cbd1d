"""The scripted console: programs run in a real terminal, driven and checked by scripts."""
