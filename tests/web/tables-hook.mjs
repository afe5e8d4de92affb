// Lets node run the page's modules as they are: the bare import "pickadoro:tables" (which
// esbuild aliases when it bundles the page) resolved to the tables module the browser build
// wrote, named by PICKADORO_PAGE_TABLES (build/web/web/tables.mjs; tools/web-test sets it).
//   node --import ./tests/web/tables-hook.mjs --test tests/web/layout.node.test.mjs
// This file is both the hook's registration, run first in the test's own thread, and the
// resolve hook, which node loads again in its thread for hooks.
import { register } from "node:module";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { isMainThread } from "node:worker_threads";

const kSpecifier = "pickadoro:tables";
let tablesUrl = null;

if (isMainThread) {
  const tables = process.env.PICKADORO_PAGE_TABLES;
  if (!tables) {
    throw new Error("PICKADORO_PAGE_TABLES is not set: it names the build's tables.mjs (tools/web-test sets it)");
  }
  register(import.meta.url, { data: { url: pathToFileURL(path.resolve(tables)).href } });
}

export async function initialize(data) {
  tablesUrl = data.url;
}

export async function resolve(specifier, context, nextResolve) {
  if (specifier === kSpecifier) return { url: tablesUrl, shortCircuit: true };
  return nextResolve(specifier, context);
}
