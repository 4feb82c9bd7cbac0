import { ignoreFailure } from '../../framework/ignored';
import { unwatchDocument, watchDocument } from '../../foundation/ipc';

/** Moves a document's file watch from one path to another; failures leave the file unwatched. */
export async function switchDocumentWatch(oldPath: string | null, newPath: string | null): Promise<void> {
  if (oldPath === newPath) return;
  if (oldPath !== null) await unwatchDocument(oldPath).catch(ignoreFailure(`unwatching ${oldPath}`));
  if (newPath !== null) await watchDocument(newPath).catch(ignoreFailure(`watching ${newPath}`));
}
