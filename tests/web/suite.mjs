// What each browser test file shares: the paths tools/web-test hands it, and one browser
// for all of the file's tests.
import { after } from "node:test";

import { launch } from "./browser.mjs";

// An environment variable tools/web-test sets.
export function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (tools/web-test sets it)`);
  return value;
}

// A browser for the tests of the file that calls this, closed after the last of them.
export async function browserForTheseTests() {
  const browser = await launch();
  after(() => browser.close());
  return browser;
}
