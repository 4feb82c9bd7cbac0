import { isSafeLinkTarget } from '../markdown/linkTargets';

/** Elements that run code or pull in other documents; dropped from an exported body with what they hold. */
const droppedElements = new Set(['script', 'iframe', 'frame', 'frameset', 'object', 'embed', 'applet', 'base', 'meta', 'link', 'form', 'noscript', 'template']);

/** Attributes that hold an address a browser would follow or load. */
const addressAttributes = new Set(['href', 'src', 'action', 'formaction', 'xlink:href', 'poster', 'background', 'srcset', 'data', 'codebase', 'cite']);

/** An embedded image is shown, never followed; every other "data:" address goes. */
function isSafeImageSource(value: string): boolean {
  if (isSafeLinkTarget(value)) return true;
  return /^data:image\/(?:png|jpe?g|gif|webp|bmp);/i.test(value.trim());
}

function clean(element: Element): void {
  for (const child of Array.from(element.children)) {
    const name = child.localName.toLowerCase();
    if (droppedElements.has(name) || name === 'svg' || name === 'math') {
      child.remove();
      continue;
    }
    for (const attr of Array.from(child.attributes)) {
      const attrName = attr.name.toLowerCase();
      if (attrName.startsWith('on')) child.removeAttribute(attr.name);
      else if (attrName === 'style' && /expression\s*\(|url\s*\(|@import/i.test(attr.value)) child.removeAttribute(attr.name);
      else if (addressAttributes.has(attrName)) {
        const safe = name === 'img' && attrName === 'src' ? isSafeImageSource(attr.value) : isSafeLinkTarget(attr.value);
        // A source set holds several addresses: none is kept.
        if (!safe || attrName === 'srcset') child.setAttribute(attr.name, '');
      }
    }
    clean(child);
  }
}

/**
 * The body of an exported page without anything that runs: no script or embedding element, no
 * event-handler attribute, no "javascript:", "vbscript:" or "data:" address (an embedded image
 * excepted, which shows and runs nothing). The editor's HTML never holds such things; this
 * holds whatever the document holds.
 */
export function sanitizeExportBody(html: string): string {
  const template = document.createElement('template');
  template.innerHTML = html;
  const holder = document.createElement('div');
  holder.appendChild(template.content);
  clean(holder);
  return holder.innerHTML;
}
