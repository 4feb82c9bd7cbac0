import Code from '@tiptap/extension-code';

/**
 * Inline code that combines with links, bold, italic and strike
 * (``[`docs`](url)``, ``**`x`**``): only another code mark is excluded.
 */
export const CodeMark = Code.extend({
  excludes: 'code',
});
