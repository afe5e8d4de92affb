// The keys typed ahead and the program's waits: every wait hands control back to the
// browser and resumes on the next key or at the moment the program named.

const kMaxQueuedKeys = 256;

const keys = [];         // typed ahead, oldest first; each an array of key bytes
let wakeWaiter = null;   // resolves the program's wait on the next key

function wake() {
  if (wakeWaiter !== null) {
    const resolve = wakeWaiter;
    wakeWaiter = null;
    resolve();
  }
}

// A key for the program, from the keyboard or any other source of keys; beyond the
// queue's length keys are dropped, as a full keyboard buffer drops them.
export function queueKey(bytes) {
  if (keys.length < kMaxQueuedKeys) keys.push(bytes);
  wake();
}

export function keyWaiting() {
  return keys.length > 0;
}

// Moves the oldest key's bytes (at most capacity) to heap[out]; their count, 0 for none.
export function readKey(heap, out, capacity) {
  if (keys.length === 0) return 0;
  const bytes = keys.shift();
  const n = Math.min(bytes.length, capacity);
  for (let i = 0; i < n; ++i) heap[out + i] = bytes[i];
  return n;
}

// Resolves on the next key, or after ms milliseconds (negative: no time limit).
export function waitForKey(ms) {
  return new Promise((resolve) => {
    if (keys.length > 0) {
      resolve();
      return;
    }
    const timer = ms >= 0 ? setTimeout(wake, ms) : null;
    wakeWaiter = () => {
      if (timer !== null) clearTimeout(timer);
      resolve();
    };
  });
}

// Resolves after ms milliseconds; keys typed meanwhile stay queued.
export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}
