import CodeBlockLowlight from '@tiptap/extension-code-block-lowlight';
import type MarkdownIt from 'markdown-it';
import { serializeCodeFence } from '../markdown/writerRules';
import { codeHighlightPlugin } from './codeHighlight';

/** The code block with highlighting; written as a backtick fence. */
export const CodeBlockNode = CodeBlockLowlight.extend({
  // The library's highlighting gives way to ours (codeHighlight.ts); its other plugins stay.
  addProseMirrorPlugins() {
    const others = (this.parent?.() ?? []).filter((plugin) => !(plugin as unknown as { key: string }).key.startsWith('lowlight$'));
    return [...others, codeHighlightPlugin(this.name, this.options.lowlight)];
  },
  addStorage() {
    return {
      ...this.parent?.(),
      markdown: {
        serialize: serializeCodeFence,
        parse: {
          setup(md: MarkdownIt) {
            md.set({ langPrefix: 'language-' });
          },
          // markdown-it ends every code block's text with a line break the block does not hold.
          updateDOM(element: HTMLElement) {
            for (const code of element.querySelectorAll('pre:not([data-frontmatter]):not([data-raw-html]) > code')) {
              const last = code.lastChild;
              if (last && last.nodeType === 3 && last.textContent!.endsWith('\n')) {
                last.textContent = last.textContent!.slice(0, -1);
              }
            }
          },
        },
      },
    };
  },
});
