# Shared set-up of the desktop tests: a temporary XDG_DATA_HOME per test class, one WebKitWebDriver
# process and sessions that launch the executable with --automation.
import os
import shutil
import tempfile
import unittest

from webdriver import Driver

BINARY = None
PAGE = "varek://localhost/index.html"


class HostTestCase(unittest.TestCase):
    """Starts one session of the real executable for the whole class."""

    extra_args = []

    @classmethod
    def binary_path(cls):
        return BINARY

    @classmethod
    def setUpClass(cls):
        cls.data_home = tempfile.mkdtemp(prefix="varek-desktop-")
        cls.driver = Driver(dict(os.environ, XDG_DATA_HOME=cls.data_home))
        try:
            cls.session = cls.driver.session(cls.binary_path(), ["--automation"] + cls.extra_args)
            cls.session.navigate(PAGE)
        except Exception:
            cls.driver.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.close()
        cls.driver.close()
        shutil.rmtree(cls.data_home, ignore_errors=True)

    def invoke(self, name, args=None, options=None):
        return self.session.invoke(name, args, options)

    def expect_error(self, name, args, text):
        answer = self.invoke(name, args)
        self.assertEqual(answer.get("error"), text, answer)
