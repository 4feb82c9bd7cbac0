import Code from '@tiptap/extension-code';

/**
 * Inline code that combines with links, bold, italic and strike
 * (``[`docs`](url)``, ``**`x`**``): only another code mark is excluded.
 * Reading keeps the spaces at the edges of a code span, which the HTML
 * reading would otherwise fold into the text beside it.
 */
export const CodeMark = Code.extend({
  excludes: 'code',
  addStorage() {
    return {
      ...this.parent?.(),
      markdown: {
        parse: {
          updateDOM(element: HTMLElement) {
            for (const code of element.querySelectorAll('code')) {
              if (!code.closest('pre')) code.style.whiteSpace = 'pre-wrap';
            }
          },
        },
      },
    };
  },
});
