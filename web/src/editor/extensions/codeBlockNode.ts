import CodeBlockLowlight from '@tiptap/extension-code-block-lowlight';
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
        parse: {},
      },
    };
  },
});
