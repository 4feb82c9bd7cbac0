declare module 'markdown-it-footnote' {
  import type MarkdownIt from 'markdown-it';
  const plugin: (md: MarkdownIt) => void;
  export default plugin;
}
declare module 'markdown-it-task-lists' {
  import type MarkdownIt from 'markdown-it';
  const plugin: (md: MarkdownIt, options?: Record<string, unknown>) => void;
  export default plugin;
}
declare module 'tiptap-markdown' {
  import type { Extension } from '@tiptap/core';
  export const Markdown: Extension<Record<string, unknown>, Record<string, unknown>>;
}
