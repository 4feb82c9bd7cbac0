// Handing a document's text over after a pause in typing: turning a long document into one string
// is work over all of it, which no keystroke should pay for.

/**
 * The pause after the last change before the document's text is handed over. Typing on without a
 * pause hands over nothing (autosave waits for a longer pause anyway), and whatever needs the text
 * sooner (save, save as, moving the tab, switching modes) asks for it through the flush.
 */
export const deferredReportDelayMs = 300;

/**
 * A pause timer that fires this many ms late found the page busy when the pause should have
 * ended: a key into a very long document takes longer than the pause itself. It then waits once
 * more, so that handing over the whole document does not follow every key typed into it.
 */
const busyLateMs = 50;

/** One pending report: the latest change's report runs after a pause, or at once on a flush. */
export class PauseReport {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private report: (() => void) | null = null;

  /** `held` answers whether a pause must not report yet (see `resume`). */
  constructor(private readonly held: () => boolean = () => false) {}

  /** Whether a change waits to be reported. */
  get pending(): boolean {
    return this.report !== null;
  }

  /** A change, to be reported by `report` after the next pause (replacing an earlier one). */
  changed(report: () => void): void {
    this.report = report;
    this.arm(false);
  }

  /** Reports the waiting change now, if any. */
  flush = (): void => {
    const report = this.report;
    this.cancel();
    report?.();
  };

  /** Starts the pause again for a change that waited while held. */
  resume(): void {
    if (this.report !== null) this.arm(false);
  }

  /** Drops the waiting change. */
  cancel(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    this.report = null;
  }

  private arm(waitedOnce: boolean): void {
    if (this.timer !== null) clearTimeout(this.timer);
    const due = Date.now() + deferredReportDelayMs;
    this.timer = setTimeout(() => {
      this.timer = null;
      if (this.held()) return;
      if (!waitedOnce && Date.now() - due > busyLateMs) this.arm(true);
      else this.flush();
    }, deferredReportDelayMs);
  }
}
