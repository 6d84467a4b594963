// Lint rules, with the import boundaries between the web folders: each folder may import only the
// folders below it.
import js from "@eslint/js";
import tseslint from "typescript-eslint";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";

const folders = ["core", "library", "reader", "habits", "designer", "desktop"];
const mayUse = {
  core: [],
  library: ["core"],
  reader: ["core", "library"],
  habits: ["core"],
  designer: ["core", "habits"],
  desktop: ["core", "library", "reader", "habits", "designer"],
};

function boundary(folder) {
  const banned = folders.filter((f) => f !== folder && !mayUse[folder].includes(f));
  if (banned.length === 0) return [];
  return [
    {
      files: [`${folder}/**/*.{ts,tsx}`],
      rules: {
        "no-restricted-imports": [
          "error",
          {
            patterns: [
              {
                regex: `^(\\.\\./)+(${banned.join("|")})(/|$)`,
                message: `${folder}/ may use only: ${mayUse[folder].join(", ") || "npm packages"}.`,
              },
            ],
          },
        ],
      },
    },
  ];
}

export default tseslint.config(
  { ignores: ["dist/**", "e2e/dist/**", "node_modules/**", "public/**"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx,js,mjs}"],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { "react-hooks": reactHooks },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "warn",
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
    },
  },
  ...folders.flatMap(boundary),
);
