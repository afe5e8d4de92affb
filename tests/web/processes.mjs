// The helper programs the engines' drivers start (an X server, a driver, a sound server):
// waited for until they answer, and ended with the tests.

// The child once ready() holds (polled), or an error if it ends first or takes too long.
export async function startedProcess(child, ready, name, timeoutMs = 20000) {
  let ended = null;
  child.once("exit", (code, signal) => {
    ended = `${name} ended (${signal ?? code}) before it was ready`;
  });
  child.once("error", (error) => {
    ended = `${name} did not start: ${error.message}`;
  });
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (ended) throw new Error(ended);
    if (await ready()) return child;
    if (Date.now() > deadline) {
      child.kill("SIGKILL");
      throw new Error(`${name} was not ready within ${timeoutMs / 1000} s`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Ends a child, by force if it has not ended within a second and a half.
export async function stopProcess(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((resolve) => child.once("exit", resolve));
  child.kill("SIGTERM");
  const timer = setTimeout(() => child.kill("SIGKILL"), 1500);
  await ended;
  clearTimeout(timer);
}
