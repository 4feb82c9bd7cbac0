import CodeBlockLowlight, { type CodeBlockLowlightOptions } from '@tiptap/extension-code-block-lowlight';
import { serializeCodeFence } from '../markdown/writerRules';
import { codeHighlightPlugin } from './codeHighlight';

/** The code block with highlighting; written as a backtick fence. */
export const CodeBlockNode = CodeBlockLowlight.extend<
  CodeBlockLowlightOptions & { loadLanguages: (() => Promise<unknown>) | null }
>({
  addOptions() {
    // Loads the grammars into the registry after the first paint; none: the registry as it is.
    return { ...this.parent!(), loadLanguages: null };
  },
  // The library's highlighting gives way to ours (codeHighlight.ts); its other plugins stay.
  addProseMirrorPlugins() {
    const others = (this.parent?.() ?? []).filter((plugin) => !(plugin as unknown as { key: string }).key.startsWith('lowlight$'));
    return [...others, codeHighlightPlugin(this.name, this.options.lowlight, this.options.loadLanguages)];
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
