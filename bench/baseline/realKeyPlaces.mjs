// The page's side of real keys in the minimal window: the caret goes to each of three places in
// turn (start, middle, end), the window is told ({placed}), and the page moves on when the
// benchmark presses F9 after the keys it sent there (a key lost on the way cannot stall it).
import { installKeyProbe } from '../lib/keyProbe.mjs';
import { painted, post } from './pagePlumbing.mjs';

/** The key that tells the page to move on to the next place; it is not one of the typed keys. */
export const nextPlaceKey = 'F9';

/** Real keys at three places; `place(which)` puts the caret there and focuses. */
export async function realKeyPlaces(place) {
  let next = null;
  const onNext = (event) => {
    if (event.key !== nextPlaceKey) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    next?.();
  };
  window.addEventListener('keydown', onNext, true);
  installKeyProbe((t, n, phases) => post({ stamp: t, n, phases }));
  for (let which = 0; which < 3; which++) {
    place(which);
    await painted();
    const moved = new Promise((resolve) => (next = resolve));
    post({ placed: which });
    await moved;
  }
  window.removeEventListener('keydown', onNext, true);
}
