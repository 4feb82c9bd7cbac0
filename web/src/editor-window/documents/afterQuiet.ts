// A wait for a pause in typing: it ends once a quiet time has passed since the last edit, however
// many edits came meanwhile, so work over the whole document runs at most once per pause.

/**
 * A check that runs this many ms late found the page busy (a key into a long document can take
 * longer than the quiet time itself, with more keys waiting): it then waits one more quiet time.
 */
const busyLateMs = 50;

/**
 * Runs `fn` once `delayMs` have passed both from now and from the last edit (`lastEditAt()`, in
 * `Date.now()` ms), and the page was not found busy at the end of the wait; answers a cancel.
 */
export function afterQuiet(delayMs: number, lastEditAt: () => number, fn: () => void): () => void {
  let timer: ReturnType<typeof setTimeout>;
  let waitedForBusy = false;
  const arm = (ms: number) => {
    const due = Date.now() + ms;
    timer = setTimeout(() => check(due), ms);
  };
  const check = (due: number) => {
    const now = Date.now();
    const quiet = now - lastEditAt();
    if (!waitedForBusy && now - due > busyLateMs) {
      waitedForBusy = true;
      arm(delayMs);
    } else if (quiet < delayMs) arm(delayMs - quiet);
    else fn();
  };
  arm(delayMs);
  return () => clearTimeout(timer);
}
