import { CodeBlock, type CodeBlockOptions } from '@tiptap/extension-code-block';
import { codeLanguageRegistry, type Lowlight } from './codeLanguages';
import { serializeCodeFence } from '../markdown/writerRules';
import { codeHighlightPlugin } from './codeHighlight';

/**
 * The code block with highlighting (the library's code block, whose lowlight flavour would bring
 * the highlighter into the first script); written as a backtick fence.
 */
export const CodeBlockNode = CodeBlock.extend<CodeBlockOptions & { lowlight: Lowlight; loadLanguages: (() => Promise<unknown>) | null }>({
  addOptions() {
    // The registry to highlight with, and what loads the grammars into it after the first paint;
    // none: the registry as it is.
    return { ...this.parent!(), lowlight: codeLanguageRegistry(() => null), loadLanguages: null };
  },
  addProseMirrorPlugins() {
    return [...(this.parent?.() ?? []), codeHighlightPlugin(this.name, this.options.lowlight, this.options.loadLanguages)];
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
