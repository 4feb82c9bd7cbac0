// The program's updater: check for a newer release, then download, verify and
// install it. The host refuses these to every window but the editor windows.
import { invoke, listen } from './bridge';
import { ignoreFailure } from './ignored';

/** What a download reports while it runs. */
export type DownloadEvent =
  | { event: 'Started'; data: { contentLength?: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

interface UpdateMetadata {
  rid: number;
  currentVersion: string;
  version: string;
  date?: string | null;
  body?: string | null;
}

let downloads = 0;

/** A newer release the host found; `close` releases it. */
export class Update {
  readonly rid: number;
  readonly currentVersion: string;
  readonly version: string;
  readonly date: string | null;
  readonly body: string | null;

  constructor(meta: UpdateMetadata) {
    this.rid = meta.rid;
    this.currentVersion = meta.currentVersion;
    this.version = meta.version;
    this.date = meta.date ?? null;
    this.body = meta.body ?? null;
  }

  /** Downloads the release, has the host verify its signature, and installs it. */
  async downloadAndInstall(onEvent?: (event: DownloadEvent) => void): Promise<void> {
    const name = `updater://download/${this.rid}/${++downloads}`;
    const unlisten = onEvent ? await listen<DownloadEvent>(name, ({ payload }) => onEvent(payload)) : null;
    try {
      await invoke('plugin:updater|download_and_install', { rid: this.rid, onEvent: onEvent ? name : null });
    } finally {
      unlisten?.();
    }
  }

  async close(): Promise<void> {
    await invoke('plugin:resources|close', { rid: this.rid });
  }
}

/** The newer release, or null when the program is up to date. Rejects when the check fails. */
export async function check(): Promise<Update | null> {
  const meta = await invoke<UpdateMetadata | null>('plugin:updater|check', {});
  return meta ? new Update(meta) : null;
}

/** Releases an update, ignoring a failure. */
export function releaseUpdate(update: Update): void {
  update.close().catch(ignoreFailure('releasing the update'));
}
