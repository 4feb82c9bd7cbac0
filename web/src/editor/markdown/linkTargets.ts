import Link from '@tiptap/extension-link';
import { mergeAttributes } from '@tiptap/core';

/** Schemes whose links would run code or embed content; such links are never made live. */
const DANGEROUS_SCHEME = /^(?:javascript|vbscript|data):/i;

/** Whether a link target may become a live link (any scheme but script and data ones). */
export function isSafeLinkTarget(href: string | null | undefined): boolean {
  if (href == null) return false;
  // Browsers ignore controls and whitespace inside a scheme ("java\nscript:").
  const compact = href.replace(/[\u0000-\u0020\u007f-\u009f\u00a0\u1680\u2000-\u200b\u2028\u2029\u202f\u205f\u3000\ufeff]/g, '');
  return !DANGEROUS_SCHEME.test(compact);
}

/**
 * The link mark: reading keeps links of every scheme but the dangerous ones
 * (the commands still accept only the library's default schemes), and the
 * HTML form keeps the target the same way.
 */
export const LinkMark = Link.extend({
  addAttributes() {
    return {
      ...this.parent?.(),
      // The title is the text it holds (a title of "0" is no number).
      title: { default: null, parseHTML: (el: HTMLElement) => el.getAttribute('title') },
    };
  },
  parseHTML() {
    return [
      {
        tag: 'a[href]',
        getAttrs: (dom) => (isSafeLinkTarget((dom as HTMLElement).getAttribute('href')) ? null : false),
      },
    ];
  },
  renderHTML({ HTMLAttributes }) {
    const attrs = isSafeLinkTarget(HTMLAttributes.href) ? HTMLAttributes : { ...HTMLAttributes, href: '' };
    return ['a', mergeAttributes(this.options.HTMLAttributes, attrs), 0];
  },
});
