// The helper programs the engines' drivers start (an X server, a driver, a sound server):
// waited for until they answer, and ended with the tests.
import { spawn } from "node:child_process";
import { existsSync, writeFileSync } from "node:fs";
import path from "node:path";

// The child once ready() holds (polled), or an error if it ends first or takes too long.
export async function startedProcess(child, ready, name, timeoutMs = 20000) {
  // Not left behind should the tests end without closing their engine.
  const leftBehind = () => child.kill("SIGKILL");
  process.once("exit", leftBehind);
  child.once("exit", () => process.removeListener("exit", leftBehind));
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

// A sound server in the folder home with one sink that plays nowhere, on a socket of its
// own: the browser's audio runs as on a desktop (Firefox runs its audio only where it has
// an output). Its child process, and its address for PULSE_SERVER.
export async function startSoundServer(home) {
  const socket = path.join(home, "pulse-socket");
  const script = path.join(home, "pulse.pa");
  writeFileSync(script, [
    "load-module module-null-sink sink_name=silence",
    `load-module module-native-protocol-unix socket=${socket} auth-anonymous=1`,
    "set-default-sink silence",
    "",
  ].join("\n"));
  const child = spawn("pulseaudio", [
    "-n", "-F", script, "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
    "--disable-shm=yes", "--log-target=stderr", "--log-level=error",
  ], { env: { ...process.env, HOME: home, XDG_RUNTIME_DIR: home, XDG_CONFIG_HOME: home }, stdio: "ignore" });
  await startedProcess(child, () => existsSync(socket), "pulseaudio");
  return { child, server: `unix:${socket}` };
}
