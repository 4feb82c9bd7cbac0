// The update flow's decisions and texts, free of the host: what a check's
// result shows, the release notes as shown, and the download's progress line.

/** What the updater's check found. */
export type CheckResult = { kind: 'available'; version: string; notes: string | null } | { kind: 'upToDate' } | { kind: 'failed' };

/** Who started a check: the window itself at start, or the user. */
export type CheckTrigger = 'automatic' | 'manual';

/** What the window shows for a check. */
export type CheckOutcome = { kind: 'offer'; message: string } | { kind: 'notice'; message: string } | { kind: 'silent' };

export const updateTexts = {
  dirtyWarning: 'Unsaved changes will be lost when LumenQuill restarts — save them first.',
  offerTitle: 'Update available',
  offerConfirm: 'Install & Restart',
  offerCancel: 'Later',
  checkFailed: "Couldn't check for updates. Check your connection and try again.",
  upToDateUnknownVersion: 'LumenQuill is up to date.',
  installFailed: "Couldn't install the update. LumenQuill is still running the version you had.",
  installedForNextStart: 'Update installed. It will be applied the next time you start LumenQuill.',
} as const;

const notesLimit = 300;

/** The notes as the offer shows them: trimmed, blank-line runs folded to one line break, at most 300 characters. */
export function formatReleaseNotes(notes: string | null | undefined): string | null {
  const folded = (notes ?? '').trim().replace(/\s*(?:\r?\n|\r)[ \t]*(?:\r?\n|\r)\s*/g, '\n');
  if (folded === '') return null;
  return folded.length > notesLimit ? `${folded.slice(0, notesLimit)}…` : folded;
}

/** The offer's headline. */
export function offerHeadline(newVersion: string, currentVersion: string): string {
  return currentVersion
    ? `LumenQuill ${newVersion} is available. You're on ${currentVersion}.`
    : `LumenQuill ${newVersion} is available.`;
}

/** What a check's result shows, given the trigger, the version and whether a tab is dirty (all read now). */
export function decideOutcome(result: CheckResult, trigger: CheckTrigger, currentVersion: string, anyDirty: boolean): CheckOutcome {
  if (result.kind === 'available') {
    const notes = formatReleaseNotes(result.notes);
    const parts = [offerHeadline(result.version, currentVersion), notes, anyDirty ? updateTexts.dirtyWarning : null];
    return { kind: 'offer', message: parts.filter((p): p is string => p !== null).join('\n\n') };
  }
  if (trigger === 'automatic') return { kind: 'silent' };
  if (result.kind === 'failed') return { kind: 'notice', message: updateTexts.checkFailed };
  return {
    kind: 'notice',
    message: currentVersion ? `LumenQuill ${currentVersion} is the latest version.` : updateTexts.upToDateUnknownVersion,
  };
}

/** The banner while downloading: the percentage when the total is known and above 0. */
export function downloadingText(received: number, total: number | null | undefined): string {
  if (typeof total !== 'number' || !(total > 0)) return 'Downloading update…';
  return `Downloading update… ${Math.min(100, Math.round((received / total) * 100))}%`;
}
