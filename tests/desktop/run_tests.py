# Runs the desktop end-to-end tests (tests/desktop/test_*.py) and writes "<passed> <failed>".
import os
import sys
import unittest

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import fixtures  # noqa: E402

fixtures.BINARY = sys.argv[1]
# VAREK_DESKTOP_TESTS narrows the run to the test files whose names match it (e.g. "test_reader*.py").
pattern = os.environ.get("VAREK_DESKTOP_TESTS") or "test_*.py"
suite = unittest.defaultTestLoader.discover(here, pattern=pattern, top_level_dir=here)
result = unittest.TextTestRunner(verbosity=2).run(suite)
failed = len(result.failures) + len(result.errors)
passed = result.testsRun - failed - len(result.skipped)
with open(sys.argv[2], "w") as out:
    out.write(f"{passed} {failed}\n")
print(f"desktop: {passed} passed, {failed} failed")
sys.exit(0 if failed == 0 else 1)
