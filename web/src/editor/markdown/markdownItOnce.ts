import type MarkdownIt from 'markdown-it';

const applied = new WeakMap<MarkdownIt, Set<string>>();

/**
 * Run `adjust` on a markdown-it instance once. The Markdown extension lets
 * every extension adjust its instance before each parse; plugins and rules
 * must still be added only the first time.
 */
export function onceFor(md: MarkdownIt, key: string, adjust: () => void): void {
  let keys = applied.get(md);
  if (!keys) applied.set(md, (keys = new Set()));
  if (keys.has(key)) return;
  keys.add(key);
  adjust();
}
