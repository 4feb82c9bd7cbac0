import { Node } from '@tiptap/core';
import type MarkdownIt from 'markdown-it';
import type { NodeWriter } from '../markdown/MarkdownWriterState';

interface SourceTextBlockConfig {
  name: string;
  /** Data attribute that marks its "pre" element, e.g. "data-frontmatter". */
  dataAttribute: string;
  className: string;
  serialize: NodeWriter;
  setup: (md: MarkdownIt) => void;
}

/**
 * A block of source text kept exactly as written (frontmatter, a raw HTML
 * block): plain text without marks, shown as a "pre" holding a "code".
 */
export function createSourceTextBlock(config: SourceTextBlockConfig) {
  return Node.create({
    name: config.name,
    group: 'block',
    content: 'text*',
    marks: '',
    code: true,
    defining: true,
    isolating: true,
    parseHTML() {
      return [{ tag: `pre[${config.dataAttribute}]`, preserveWhitespace: 'full' as const, priority: 1000 }];
    },
    renderHTML() {
      return ['pre', { class: config.className, [config.dataAttribute]: '' }, ['code', 0]];
    },
    addStorage() {
      return { markdown: { serialize: config.serialize, parse: { setup: config.setup } } };
    },
  });
}
