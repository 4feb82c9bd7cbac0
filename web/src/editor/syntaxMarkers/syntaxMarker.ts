import { Mark } from '@tiptap/core';

/** Name of the mark that identifies syntax-marker text. */
export const SYNTAX_MARKER = 'syntaxMarker';

/**
 * Marks text that shows a Markdown delimiter on screen ("**", "*", "~~", "`").
 * It carries no other mark, does not grow when typing at its end, and never
 * enters from outside: pasted or parsed marker spans are dropped with their text.
 */
export const SyntaxMarker = Mark.create({
  name: SYNTAX_MARKER,
  excludes: '_',
  inclusive: false,
  addAttributes() {
    return {
      for: { default: null, parseHTML: () => null, renderHTML: () => ({}) },
    };
  },
  parseHTML() {
    return [{ tag: 'span.lq-syntax-marker', ignore: true, priority: 1000 }];
  },
  renderHTML() {
    return ['span', { class: 'lq-syntax-marker' }, 0];
  },
  addStorage() {
    return { markdown: { serialize: { open: '', close: '' }, parse: {} } };
  },
});
