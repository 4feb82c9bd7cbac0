import { dirname, pathSeparator } from '../../foundation/paths';

/** What an image source stands for: an address to use as it is, a file, or nothing that can be shown. */
export type ImageTarget = { kind: 'url'; url: string } | { kind: 'file'; path: string } | { kind: 'unresolvable' };

const SCHEME = /^[A-Za-z][A-Za-z0-9+.-]+:/;
const DRIVE_PATH = /^[A-Za-z]:[\\/]/;

/** Every run of percent escapes decoded as UTF-8; a run that does not decode stays as written. */
function decodePercentRuns(text: string): string {
  return text.replace(/(?:%[0-9A-Fa-f]{2})+/g, (run) => {
    try {
      return decodeURIComponent(run);
    } catch {
      return run;
    }
  });
}

/**
 * What the image source `source` of the document at `documentPath` stands for. A relative
 * source is taken from the document's folder; ".." never climbs above the folder's first
 * segment. A backslash separates segments only in a folder written with backslashes: on this
 * system it is an ordinary character of a file name.
 */
export function resolveImageTarget(source: string | null | undefined, documentPath: string | null): ImageTarget {
  const trimmed = (source ?? '').trim();
  if (!trimmed) return { kind: 'unresolvable' };
  if (trimmed.startsWith('//') || SCHEME.test(trimmed)) return { kind: 'url', url: trimmed };
  const decoded = decodePercentRuns(trimmed);
  if (decoded.startsWith('/') || decoded.startsWith('\\\\') || DRIVE_PATH.test(decoded)) return { kind: 'file', path: decoded };
  const folder = documentPath ? dirname(documentPath) : null;
  if (!documentPath || folder === null) return { kind: 'unresolvable' };
  const sep = pathSeparator(documentPath);
  const splitter = sep === '\\' ? /[\\/]/ : /\//;
  const [first, ...rest] = folder.split(splitter);
  const segments = [first, ...rest.filter((s) => s !== '')];
  for (const segment of decoded.split(splitter)) {
    if (segment === '' || segment === '.') continue;
    if (segment === '..') {
      if (segments.length > 1) segments.pop();
    } else segments.push(segment);
  }
  const path = segments.join(sep);
  return { kind: 'file', path: segments.length === 1 && first === '' ? sep : path };
}
