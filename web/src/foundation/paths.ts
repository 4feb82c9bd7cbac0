// Pure helpers for paths as plain text: either separator is accepted, comparisons are exact
// and case-sensitive except that extensions compare in lower case.

export const markdownExtensions: readonly string[] = ['md', 'markdown'];

/** MIME types with their extensions; the first extension names a file made from that type. */
export const imageTypes: readonly { mime: string; extensions: readonly string[] }[] = [
  { mime: 'image/png', extensions: ['png'] },
  { mime: 'image/jpeg', extensions: ['jpg', 'jpeg'] },
  { mime: 'image/gif', extensions: ['gif'] },
  { mime: 'image/webp', extensions: ['webp'] },
  { mime: 'image/svg+xml', extensions: ['svg'] },
  { mime: 'image/bmp', extensions: ['bmp'] },
];

export const imageExtensions: readonly string[] = imageTypes.flatMap((t) => t.extensions);

const untitledTitle = 'Untitled';
const untitledExport = 'Untitled.html';

/** The text after the last ".", lower-cased, when it holds no dot or separator; else "". */
export function fileExtension(path: string): string {
  const dot = path.lastIndexOf('.');
  if (dot < 0) return '';
  const ext = path.slice(dot + 1);
  if (ext === '' || ext.includes('/') || ext.includes('\\')) return '';
  return ext.toLowerCase();
}

export function isMarkdownPath(path: string): boolean {
  return markdownExtensions.includes(fileExtension(path));
}

export function isImagePath(path: string): boolean {
  return imageExtensions.includes(fileExtension(path));
}

/** The name without its last extension; a name whose only dot leads it stays whole. */
export function stripExtension(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

export function replaceExtension(name: string, extension: string): string {
  return `${stripExtension(name)}.${extension}`;
}

/**
 * The last segment; a path ending in a separator (or empty) is returned whole. Only the
 * path's own separator splits it, so a backslash inside a Linux file name stays in the name.
 */
export function basename(path: string): string {
  const last = path.split(pathSeparator(path)).pop() ?? '';
  return last === '' ? path : last;
}

/** A backslash for a path with backslashes and no forward slash; a forward slash otherwise. */
export function pathSeparator(path: string): string {
  return path.includes('\\') && !path.includes('/') ? '\\' : '/';
}

/** The containing folder, or null when the path has no separator of its own kind. */
export function dirname(path: string): string | null {
  const at = path.lastIndexOf(pathSeparator(path));
  if (at < 0) return null;
  return at === 0 ? path.slice(0, 1) : path.slice(0, at);
}

export function joinPath(folder: string, name: string): string {
  const sep = pathSeparator(folder);
  return folder.endsWith(sep) ? folder + name : folder + sep + name;
}

/** Where a path lands after the old path was renamed or moved to the new one; null if it is not under it. */
export function rebasePath(path: string | null, oldPath: string, newPath: string): string | null {
  if (path === null) return null;
  if (path === oldPath) return newPath;
  const sep = pathSeparator(oldPath);
  const prefix = oldPath.endsWith(sep) ? oldPath : oldPath + sep;
  if (path.startsWith(prefix)) return joinPath(newPath, path.slice(prefix.length));
  return null;
}

export function displayTitle(path: string | null): string {
  return path === null ? untitledTitle : basename(path);
}

export function exportFileName(path: string | null): string {
  if (path === null || path === '') return untitledExport;
  return replaceExtension(basename(path), 'html');
}

/** null when the slot still holds the value being released, else what it holds. */
export function clearIfSame<T>(current: T | null, value: T): T | null {
  return current === value ? null : current;
}
