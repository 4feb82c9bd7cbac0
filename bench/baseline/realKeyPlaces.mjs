// The page's side of real keys in the minimal window: the caret goes to each of three places in
// turn (start, middle, end), the window is told ({placed}), and the page waits until it has drawn
// the keys sent there before it moves on.
import { installKeyProbe } from '../lib/keyProbe.mjs';
import { painted, post } from './pagePlumbing.mjs';

/** Real keys at three places, `perPlace` each; `place(which)` puts the caret there and focuses. */
export async function realKeyPlaces(perPlace, place) {
  let waiting = null;
  installKeyProbe((t, n) => {
    post({ stamp: t, n });
    if (waiting && n >= waiting.until) {
      const w = waiting;
      waiting = null;
      w.resolve();
    }
  });
  for (let which = 0; which < 3; which++) {
    place(which);
    await painted();
    const until = (which + 1) * perPlace;
    const drawn = new Promise((resolve) => (waiting = { until, resolve }));
    post({ placed: which });
    await drawn;
  }
}
