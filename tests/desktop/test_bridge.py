# The page's bridge to the real host: unknown names, the argument layer's texts, raw byte bodies
# and the packed assets with their page policy.
import fixtures


class CommandNames(fixtures.HostTestCase):
    def test_names_that_are_not_own_commands_are_not_found(self):
        for name in ["Store_list", "store-list", "store_lists", "STORE_LIST", "", "updater_configured "]:
            with self.subTest(name=name):
                self.expect_error(name, {}, f"Command {name} not found")

    def test_plugin_commands_pass_the_access_check(self):
        answer = self.invoke("plugin:nosuch|thing", {})
        self.assertEqual(answer.get("error"), "Command plugin:nosuch|thing not allowed by ACL")

    def test_commands_without_arguments_ignore_extra_members(self):
        answer = self.invoke("updater_configured", {"app": 1, "db": "x", "other": [1, 2]})
        self.assertIn("ok", answer)
        self.assertIsInstance(answer["ok"], bool)


class ArgumentErrors(fixtures.HostTestCase):
    def test_argument_texts(self):
        cases = [
            ("store_list", {}, "invalid args `collection` for command `store_list`: "
                               "command store_list missing required key collection"),
            ("store_put", {"collection": "nope", "id": "x"},
             "invalid args `value` for command `store_put`: command store_put missing required key value"),
            ("file_put", {"id": "x", "data": [256]},
             "invalid args `data` for command `file_put`: invalid value: integer `256`, expected u8"),
            ("file_put", {"id": "x", "data": [-1]},
             "invalid args `data` for command `file_put`: invalid value: integer `-1`, expected u8"),
            ("file_put", {"id": "x", "data": [1.5]},
             "invalid args `data` for command `file_put`: invalid type: floating point `1.5`, expected u8"),
            ("file_put", {"id": "x", "data": [1], "format": 3},
             "invalid args `format` for command `file_put`: invalid type: integer `3`, expected a string"),
            ("file_get", {}, "invalid args `id` for command `file_get`: command file_get missing required key id"),
            ("export_file", {"path": None, "data": []},
             "invalid args `path` for command `export_file`: invalid type: null, expected a string"),
        ]
        for name, args, text in cases:
            with self.subTest(name=name, args=args):
                self.expect_error(name, args, text)

    def test_a_number_for_a_text_is_a_wrong_type(self):
        answer = self.invoke("store_get", {"collection": "books", "id": 5})
        self.assertTrue(answer.get("error", "").startswith(
            "invalid args `id` for command `store_get`: invalid type: "), answer)

    def test_valid_bytes_reach_the_body(self):
        for data in [[0, 255], []]:
            with self.subTest(data=data):
                answer = self.invoke("file_put", {"id": "not-a-uuid", "data": data, "format": None})
                self.assertFalse(answer.get("error", "").startswith("invalid args"), answer)

    def test_raw_bytes_travel_as_the_same_argument(self):
        script = """
          const done = arguments[0];
          const call = (args) => window.__VAREK__.invoke("file_put", args).then(() => "ok", (e) => String(e));
          Promise.all([
            call({ id: "x", data: new Uint8Array([1, 2, 3]), format: 3 }),
            call({ id: 7, data: new Uint8Array(8) }),
            call(new Uint8Array([1, 2])),
            call({ id: "x", data: new Uint8Array([0, 255]).buffer, format: null }),
          ]).then(done);
        """
        answers = self.session.run(script)
        self.assertEqual(answers[0], "invalid args `format` for command `file_put`: "
                                     "invalid type: integer `3`, expected a string")
        self.assertEqual(answers[1], "invalid args `id` for command `file_put`: "
                                     "invalid type: integer `7`, expected a string")
        self.assertEqual(answers[2], "invalid args `id` for command `file_put`: command file_put expected a value "
                                     "for key id but the IPC call used a bytes payload")
        self.assertFalse(answers[3].startswith("invalid args"), answers[3])


class PackedAssets(fixtures.HostTestCase):
    def test_html_gets_the_policy_with_a_fresh_nonce(self):
        script = """
          const done = arguments[0];
          Promise.all([fetch("/index.html"), fetch("/")]).then((responses) => done(responses.map((r) => ({
            status: r.status, type: r.headers.get("Content-Type"), policy: r.headers.get("Content-Security-Policy"),
          }))));
        """
        first, second = self.session.run(script)
        for response in (first, second):
            self.assertEqual(response["status"], 200)
            self.assertTrue(response["type"].startswith("text/html"))
            self.assertRegex(response["policy"], r"script-src [^;]*'nonce-[A-Za-z0-9+/]{24}'")
            self.assertRegex(response["policy"], r"style-src [^;]*'nonce-[A-Za-z0-9+/]{24}'")
        self.assertNotEqual(first["policy"], second["policy"])

    def test_scripts_are_served_with_their_type_and_no_policy(self):
        script = """
          const done = arguments[0];
          const src = document.querySelector("script[type=module]").getAttribute("src");
          fetch(src).then((r) => done({ status: r.status, type: r.headers.get("Content-Type"),
                                        policy: r.headers.get("Content-Security-Policy") }));
        """
        answer = self.session.run(script)
        self.assertEqual(answer["status"], 200)
        self.assertTrue(answer["type"].startswith("text/javascript"), answer)
        self.assertIsNone(answer["policy"])
