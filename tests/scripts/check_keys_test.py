"""Rules of scripts/check-keys, each on a small tree made here: a key the code looks up and one
table lacks fails the check; keys of the configuration store and documented one-language keys
do not."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-keys")

MESSAGE_BOX = """
const char* lookUp(const char* key) {
  const KeyValueStore* dictionary = hooks().dictionary ? hooks().dictionary() : nullptr;
  return dictionary ? dictionary->getOr(key, key) : key;
}
ULONG showMessage(const char* titleKey, const char* textKey, ULONG style) {
  return show(lookUp(textKey), lookUp(titleKey), style);
}
"""


def table(name, pairs):
    rows = "".join(f'    {{"{k}", "{v}"}},\n' for k, v in pairs)
    return f"const DictionaryPair {name}[] = {{\n{rows}    {{nullptr, nullptr}},\n}};\n"


class CheckKeysTest(unittest.TestCase):
    def run_tree(self, files, english, german, one_language=""):
        with tempfile.TemporaryDirectory() as root:
            tree = dict(files)
            tree["app/message_box.cpp"] = MESSAGE_BOX
            tree["resources/dictionary_en.cpp"] = table("englishDictionary", english)
            tree["resources/dictionary_de.cpp"] = table("germanDictionary", german)
            if one_language:
                tree["tests/resources/dictionary_labels_test.cpp"] = one_language
            for rel, text in tree.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(textwrap.dedent(text))
            done = subprocess.run([sys.executable, TOOL, "--root", root], capture_output=True,
                                  text=True, timeout=60)
            return done.returncode, done.stdout + done.stderr

    def assertFails(self, result, *words):
        code, out = result
        self.assertEqual(code, 1, out)
        for w in words:
            self.assertIn(w, out)

    def assertPasses(self, result):
        code, out = result
        self.assertEqual(code, 0, out)

    def test_a_message_key_missing_in_one_table_fails(self):
        code = {"app/a.cpp": 'void f() { showMessage("T_TITLE", "T_TEXT", 0); }\n'}
        both = [("T_TITLE", "Title"), ("T_TEXT", "Text")]
        self.assertPasses(self.run_tree(code, both, both))
        self.assertFails(self.run_tree(code, both, both[:1]), '"T_TEXT"', "German",
                         "app/a.cpp:1")
        self.assertFails(self.run_tree(code, both[1:], both), '"T_TITLE"', "English")

    def test_a_key_passed_through_wrappers_and_a_table_is_followed(self):
        code = {"window/b.cpp": """
            namespace {
            const char* const kKeys[] = {"K_ONE", "K_TWO"};
            void tell(const char* what, int n) { showMessage("K_TITLE", what, n); }
            void tellTwice(int n, const char* key) { tell(key, n); tell(kKeys[n], n); }
            }
            void g(bool b) { tellTwice(1, b ? "K_A" : "K_B"); }
            """}
        keys = [("K_TITLE", "t"), ("K_ONE", "1"), ("K_TWO", "2"), ("K_A", "a"), ("K_B", "b")]
        self.assertPasses(self.run_tree(code, keys, keys))
        for missing in ("K_TWO", "K_B"):
            fewer = [p for p in keys if p[0] != missing]
            self.assertFails(self.run_tree(code, keys, fewer), f'"{missing}"', "German")

    def test_the_configuration_store_and_a_condition_are_no_keys(self):
        code = {"files/c.cpp": """
            void h(const KeyValueStore* config, int part) {
              const char* dir = config->getOr("CONFIG_PATH", "");
              const bool isMask = part == 2;
              const KeyValueStore* d = applicationRecord().dictionary;
              const char* text = d->get(isMask ? "H_MASK" : "H_PICTURE");
            }
            """}
        keys = [("H_MASK", "m"), ("H_PICTURE", "p")]
        self.assertPasses(self.run_tree(code, keys, keys))
        self.assertFails(self.run_tree(code, keys, keys[1:]), '"H_MASK"')

    def test_struct_fields_of_keys_are_followed_into_their_tables(self):
        code = {"app/d.cpp": """
            struct Question { const char* textKey; int part; };
            const Question kQuestions[] = {{"Q_ONE", 1}, {"Q_TWO", 2}};
            void ask(const Question& q) { showMessage("Q_TITLE", q.textKey, q.part); }
            """}
        keys = [("Q_TITLE", "t"), ("Q_ONE", "1"), ("Q_TWO", "2")]
        self.assertPasses(self.run_tree(code, keys, keys))
        self.assertFails(self.run_tree(code, keys, keys[:2]), '"Q_TWO"')

    def test_one_language_keys_are_allowed_where_documented(self):
        code = {"app/e.cpp": 'void f() { showMessage("E_TITLE", "E_GERMAN", 0); }\n'}
        english = [("E_TITLE", "t")]
        german = [("E_TITLE", "t"), ("E_GERMAN", "g")]
        self.assertFails(self.run_tree(code, english, german), '"E_GERMAN"', "English")
        listed = 'const char* const kGermanOnly[] = {"E_GERMAN"};\n'
        self.assertPasses(self.run_tree(code, english, german, listed))

    def test_control_keys_need_their_template_text_and_help_in_both_tables(self):
        template = """
            const DlgItemTemplate kItems[] = {
                {WC_BUTTON, 501, BS_PUSHBUTTON, "Apply", 1, 1, 10, 10, 0, nullptr},
                {WC_BUTTON, 502, BS_PUSHBUTTON, "+", 1, 1, 10, 10, 0, nullptr},
                {WC_STATIC, 503, SS_HALFTONEFRAME, "", 1, 1, 10, 10, 0, nullptr},
            };
            const DlgTemplate kDialog = {500, "Some Dialog", 0, 0, 9, 9, 0, 0, kItems, 3, nullptr};
            """
        code = {"ops/f.cpp": """
                    enum : ULONG { kDialogId = 500, kApply = 501 };
                    const ControlKeyEntry kKeys[] = {
                        {kDialogId, "F_DIALOG"}, {kApply, "F_APPLY"}, {502, "F_PLUS"},
                        {503, "F_FRAME"}, {0, nullptr}};
                    """,
                "resources/templates/f.cpp": template}
        keys = [("F_DIALOG", "Dialog"), ("F_APPLY", "Apply"), ("HLP_F_PLUS", "Adds one")]
        self.assertPasses(self.run_tree(code, keys, keys))
        self.assertFails(self.run_tree(code, keys[1:], keys[1:]), '"F_DIALOG"', "Some Dialog")
        self.assertFails(self.run_tree(code, keys, keys[:2]), '"HLP_F_PLUS"', "German")
        self.assertFails(self.run_tree(code, keys[:2], keys[:2]), '"F_PLUS"',
                         "neither a text nor a bubble help")

    def test_menu_items_named_by_macros_need_their_keys(self):
        code = {"app/menu_bar.cpp": """
            struct ItemSpec { USHORT parent; USHORT id; const char* key; };
            #define ITEM(parent, id) \\
              { parent, id, #id }
            const ItemSpec kItems[] = {ITEM(0, IDM_ONE), ITEM(0, IDM_TWO)};
            """}
        keys = [("IDM_ONE", "One"), ("IDM_TWO", "Two"), ("HLP_IDM_ONE", "Help")]
        self.assertPasses(self.run_tree(code, keys, keys))
        self.assertFails(self.run_tree(code, keys, keys[:1] + keys[2:]), '"IDM_TWO"')
        self.assertFails(self.run_tree(code, keys, keys[:2]), '"HLP_IDM_ONE"')


if __name__ == "__main__":
    unittest.main()
