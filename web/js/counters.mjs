// Counters for the page's tests and measurements, added around the page's entry points
// only when the page is opened with ?counters, so the page as played counts nothing.

const kToneLogLength = 512;

export function countersWanted(search) {
  return new URLSearchParams(search).has("counters");
}

// Wraps the entry points the program calls. page.stats then holds the presents, the
// program's waits, the timers started, the moment of the last present (performance.now)
// and whether the program waits for a key now, and page.tones the latest tones asked for.
export function addCounters(page) {
  const stats = { presents: 0, wakes: 0, timersStarted: 0, lastPresentAt: 0, waiting: false };
  const tones = [];
  const { present, waitForKey, sleep, playTone } = page;
  page.present = (heap, cells, count, note) => {
    stats.presents++;
    present(heap, cells, count, note);
    stats.lastPresentAt = performance.now();
  };
  page.waitForKey = (ms) => {
    stats.wakes++;
    if (ms >= 0 && !page.keyWaiting()) stats.timersStarted++;
    stats.waiting = true;
    return waitForKey(ms).then(() => {
      stats.waiting = false;
    });
  };
  page.sleep = (ms) => {
    stats.timersStarted++;
    return sleep(ms);
  };
  page.playTone = (start, frequency, sounding) => {
    tones.push({ start, frequency, sounding });
    if (tones.length > kToneLogLength) tones.shift();
    playTone(start, frequency, sounding);
  };
  page.stats = stats;
  page.tones = tones;
}
