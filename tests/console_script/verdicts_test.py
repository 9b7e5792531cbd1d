"""The verdict words of played scripts, the same word on every build for the same
behaviour; what makes two builds disagree; and the exit statuses of a grading run and
of a merge of its shards, on records made here."""

import csv
import io
import json
import os
import signal
import tempfile
import unittest

import tool_path  # noqa: F401
from console_script import grading, play, script, tables, verdicts

SCRIPT = script.parse('start greet\nwait for "Name?"\ntype line "Ada"\nexpect exit 0\n')


def played(verdict_of_steps, status=0, wine_report=None, flooded=False, cause=None,
           rows=("Name? Ada",)):
    """A played script: the steps' verdicts, how the program ended, its screen."""
    run = play.ScriptRun(SCRIPT, "build")
    for step, verdict in zip(SCRIPT.steps, verdict_of_steps):
        run.results.append(play.StepResult(step, verdict, ["what differed"]
                                           if verdict == "failed" else []))
    if cause:
        run.results[-1].cause = cause
    run.ends.append(play.ProgramEnd(status, wine_report=wine_report))
    text = list(rows) + [""] * (3 - len(rows))
    run.snapshots.append(play.Snapshot([[(character, 7) for character in row.ljust(10)]
                                        for row in text], text, (1, 0), True))
    run.flooded = flooded
    return run


ALL_PASSED = ["passed"] * 4
WINE_FAULT = "Unhandled page fault on write access to 00000000 at address 0040104E"


class Words(unittest.TestCase):
    def test_each_behaviour_has_its_word(self):
        cases = [
            ("every step passed", played(ALL_PASSED), "pass"),
            ("a check failed", played(["passed", "failed", "passed", "passed"]), "fail"),
            ("an exit code not expected", played(["passed"] * 3 + ["failed"], status=3),
             "fail"),
            ("SIGSEGV on Linux", played(["passed"] * 3 + ["failed"], status=-signal.SIGSEGV),
             "crash"),
            ("SIGABRT on Linux", played(["passed"] * 3 + ["failed"], status=-signal.SIGABRT),
             "crash"),
            ("a page fault under Wine", played(["passed"] * 3 + ["failed"], status=5,
                                               wine_report=WINE_FAULT), "crash"),
            ("exit code 5 of its own under Wine", played(["passed"] * 3 + ["failed"],
                                                         status=5), "fail"),
            ("ended by SIGTERM", played(["passed"] * 3 + ["failed"], status=-signal.SIGTERM),
             "fail"),
            ("a flood", played(["passed", "failed", "not run", "not run"], flooded=True),
             "flood"),
            ("no input read", played(["passed", "passed", "failed", "not run"],
                                     status=None, cause="hang"), "timeout"),
            ("the script's time ran out", played(["passed", "failed", "not run", "not run"],
                                                 status=None, cause="time limit"), "timeout"),
        ]
        for name, run, word in cases:
            with self.subTest(case=name):
                self.assertEqual(verdicts.word_of(run), word)

    def test_a_record_names_its_first_failure_and_the_exit(self):
        record = verdicts.cell_record(played(["passed", "failed", "failed", "passed"],
                                             status=-signal.SIGSEGV), "bob", "one", "linux-x64")
        self.assertEqual(record["verdict"], "crash")
        self.assertEqual(record["step"], {"line": 2, "source": 'wait for "Name?"'})
        self.assertEqual(record["difference"], ["what differed"])
        self.assertEqual((record["exit_code"], record["signal"]), (None, "SIGSEGV"))
        self.assertEqual(json.loads(json.dumps(record)), record)

    def test_a_timeout_or_a_flood_names_the_step_that_made_it(self):
        # A check failed first; the step after it timed out, or the flood ended it.
        for cause, word, why in (("hang", "timeout", "reads no input"),
                                 ("flood", "flood", "(a flood)")):
            with self.subTest(word=word):
                run = played(["passed", "failed", "failed", "not run"], status=None)
                run.results[2].cause, run.results[2].details = cause, [why]
                record = verdicts.cell_record(run, "dee", "one", "linux-x64")
                self.assertEqual(record["verdict"], word)
                self.assertEqual(record["step"], {"line": 3, "source": 'type line "Ada"'})
                self.assertEqual(tables.reason(record), f"line 3: {why}")


def record(submission, build, verdict, exit_code=0, rows=("Name? Ada",)):
    run = played(ALL_PASSED if verdict == "pass" else ["passed", "failed", "passed",
                                                         "passed"],
                 status=exit_code, rows=rows)
    made = verdicts.cell_record(run, submission, "greeting", build)
    made["verdict"] = verdict
    return made


class Disagreement(unittest.TestCase):
    def test_builds_disagree_on_verdicts_exit_codes_and_screens_alone(self):
        cases = [
            ("the same", [record("a", "x", "pass"), record("a", "y", "pass")], []),
            ("verdicts", [record("a", "x", "pass"), record("a", "y", "fail")],
             ["pass on x, fail on y"]),
            ("exit codes", [record("a", "x", "fail", 1), record("a", "y", "fail", 2)],
             ["the exit codes differ between x and y"]),
            ("screens", [record("a", "x", "pass"), record("a", "y", "pass",
                                                          rows=("Name? Bob",))],
             ["the final screens of x and y differ in rows 0"]),
            ("a flood cut off elsewhere", [record("a", "x", "flood", rows=("1",)),
                                           record("a", "y", "flood", rows=("2",))], []),
        ]
        for name, records, expected in cases:
            with self.subTest(case=name):
                self.assertEqual(verdicts.disagreements(records), expected)


SHARD = {"shard": 1, "of": 1, "submissions": ["a", "b"], "class": ["a", "b"],
         "scripts": ["greeting"], "refused": [], "builds": ["x", "y"], "sandbox": True}


class Statuses(unittest.TestCase):
    """The exit status of a finished grading run: the most serious case decides."""

    def finish(self, records, shard=SHARD):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        return grading.finish(folder.name, records, shard, io.StringIO())

    def test_each_case_has_its_status(self):
        passing = [record(name, build, "pass") for name in "ab" for build in "xy"]
        failing = passing[:3] + [record("b", "y", "fail", rows=("Name? Bob",))]
        failing_alike = passing[:2] + [record("b", build, "fail") for build in "xy"]
        cases = [
            ("every cell passed", passing, SHARD, grading.STATUS_PASSED),
            ("a cell failed alike on both builds", failing_alike, SHARD,
             grading.STATUS_FAILED),
            ("a submission passed on one build and failed on the other", failing, SHARD,
             grading.STATUS_BUILDS_DISAGREE),
            ("a script was refused", passing, dict(SHARD, refused=["bad.script"]),
             grading.STATUS_SCRIPT_REFUSED),
            ("nothing was graded", [], SHARD, grading.STATUS_FAILED),
        ]
        for name, records, shard, status in cases:
            with self.subTest(case=name):
                self.assertEqual(self.finish(records, shard), status)
        self.assertEqual(len({status for *_, status in cases}), 4)

    def test_shards_that_do_not_make_the_whole_run_are_not_merged(self):
        root = tempfile.TemporaryDirectory()
        self.addCleanup(root.cleanup)

        def shard(name, number, of, **changes):
            folder = os.path.join(root.name, name)
            os.makedirs(folder)
            tables.write_results(folder, [record("a", "x", "pass")],
                                 dict(SHARD, shard=number, of=of, **changes))
            return folder

        one, two, three = shard("1", 1, 3), shard("2", 2, 3), shard("3", 3, 3)
        other = shard("other", 2, 3, scripts=["another"])
        other_class = shard("other-class", 2, 3, **{"class": ["a", "c"]})
        cut_short = shard("cut-short", 2, 3, interrupted="SIGINT")
        cases = [
            ([one, two], "missing shard 3 of 3"),
            ([one, two, two, three], "shard 2 given twice"),
            ([one, other, three], "is a shard of another run: its scripts differ"),
            ([one, other_class, three], "is a shard of another run: its class (the "
                                        "submissions) differs from that of"),
            ([one, cut_short, three], "is a shard that was interrupted (SIGINT)"),
        ]
        for folders, message in cases:
            with self.subTest(message=message):
                out = io.StringIO()
                status = grading.merge(folders, os.path.join(root.name, "merged"), out)
                self.assertEqual(status, grading.STATUS_CANNOT_RUN)
                self.assertIn(message, out.getvalue())
        out = io.StringIO()
        self.assertEqual(grading.merge([three, one, two], os.path.join(root.name, "all"), out),
                         grading.STATUS_PASSED, out.getvalue())


class Agreement(unittest.TestCase):
    def test_the_json_and_csv_results_say_whether_the_builds_agree(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        records = [record("a", "x", "pass"), record("a", "y", "pass"),
                   record("b", "x", "pass"), record("b", "y", "fail"),
                   dict(record("c", "x", "pass"), script="alone")]
        grading.finish(folder.name, records, SHARD, io.StringIO())
        tables.write_results(folder.name, records, SHARD)
        lines = {(line["submission"], line["build"]): line
                 for line in tables.read_results(folder.name)}
        self.assertEqual([lines[key]["builds_agree"] for key in sorted(lines)],
                         [True, True, False, False, None])
        self.assertEqual(lines[("b", "y")]["disagreement"], ["pass on x, fail on y"])
        with open(os.path.join(folder.name, "results.csv"), encoding="utf-8") as text:
            rows = {(row["submission"], row["build"]): row for row in csv.DictReader(text)}
        self.assertEqual([rows[key]["builds_agree"] for key in sorted(rows)],
                         ["yes", "yes", "no", "no", ""])
        self.assertEqual(rows[("b", "x")]["disagreement"], "pass on x, fail on y")


class CannotRun(unittest.TestCase):
    """A grading run that cannot be made says why and ends with 5, with no report; one
    without a sandbox says whether it was asked for."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.class_folder = os.path.join(self.folder, "class")
        os.makedirs(self.class_folder)
        # A kit in name only: its makefile names the suffix of its programs.
        self.kit = os.path.join(self.folder, "kit")
        os.makedirs(self.kit)
        with open(os.path.join(self.kit, "Makefile"), "w") as makefile:
            makefile.write("EXE :=\nclean:\n")
        self.script = os.path.join(self.folder, "one.script")
        with open(self.script, "w") as text:
            text.write("start greet\n")

    def grade(self, scripts, sandbox=True):
        out = io.StringIO()
        results = os.path.join(self.folder, "results")
        status = grading.grade(grading.Options(
            class_folder=self.class_folder, scripts=scripts, kits=["x=" + self.kit],
            results=results, jobs=1, sandbox=sandbox, settings=play.Settings(),
            wine_prefixes=os.path.join(self.folder, "prefixes")), out)
        return status, out.getvalue(), results

    def test_scripts_that_are_not_there_cannot_make_a_run(self):
        empty = os.path.join(self.folder, "no-scripts")
        os.makedirs(empty)
        for scripts, message in ((["/nonexistent"], "/nonexistent: no such script"),
                                 ([empty], "no scripts there")):
            with self.subTest(scripts=scripts):
                status, out, results = self.grade(scripts)
                self.assertEqual(status, grading.STATUS_CANNOT_RUN, out)
                self.assertIn(message, out)
                self.assertFalse(os.path.exists(results))

    def test_no_sandbox_by_choice_says_so(self):
        status, out, results = self.grade([self.script], sandbox=False)
        self.assertIn("with no sandbox (--no-sandbox)", out)
        self.assertNotIn("not installed", out)
        with open(os.path.join(results, "report", "index.html"), encoding="utf-8") as page:
            self.assertIn("it was switched off, --no-sandbox", page.read())


if __name__ == "__main__":
    unittest.main()
