import { resolveImageTarget } from '../image/resolveImageTarget';

/** The file:// address of an absolute path, each segment percent-encoded. */
export function fileAddress(path: string): string {
  return 'file://' + path.split('/').map(encodeURIComponent).join('/');
}

/**
 * `html` with every image that is a file on this computer given its file:// address: a page
 * written somewhere else than the document (the PDF route writes into the host's temporary
 * folder) still shows the document's own images. Web addresses stay as they are.
 */
export function withFileImageSources(html: string, documentPath: string | null): string {
  const template = document.createElement('template');
  template.innerHTML = html;
  let changed = false;
  for (const img of Array.from(template.content.querySelectorAll('img'))) {
    const target = resolveImageTarget(img.getAttribute('src'), documentPath);
    if (target.kind !== 'file' || !target.path.startsWith('/')) continue;
    img.setAttribute('src', fileAddress(target.path));
    changed = true;
  }
  return changed ? template.innerHTML : html;
}
