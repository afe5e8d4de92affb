// ESLint's settings for the project's JavaScript: the page's modules, the tests, the tools.
import js from "@eslint/js";
import globals from "globals";

const rules = {
  ...js.configs.recommended.rules,
  eqeqeq: "error",
  "no-var": "error",
  "prefer-const": "error",
  "no-unused-vars": ["error", { caughtErrors: "none" }],
};

export default [
  {
    // The page's modules, bundled into the page: the browser's globals only.
    files: ["web/js/**/*.mjs"],
    languageOptions: { ecmaVersion: 2022, sourceType: "module", globals: { ...globals.browser } },
    rules,
  },
  {
    // The app's service worker: a classic script, after the build's kBuild.
    files: ["web/app/**/*.js"],
    languageOptions: { ecmaVersion: 2022, sourceType: "script", globals: { ...globals.serviceworker } },
    rules,
  },
  {
    // The tests and the tools run in node and hand functions to the page, where the
    // browser's globals and the program's Module are.
    files: ["tests/web/**/*.mjs", "tools/*.mjs", "tools/js-lint/**/*.mjs"],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: "module",
      globals: { ...globals.node, ...globals.browser, Module: "readonly" },
    },
    rules,
  },
];
