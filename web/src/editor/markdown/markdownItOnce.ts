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

/** A rule function markdown-it registered under `name` in `ruler`. */
// eslint-disable-next-line @typescript-eslint/no-explicit-any
export function ruleNamed<T>(ruler: any, name: string): T {
  const rule = (ruler.__rules__ as { name: string; fn: T }[]).find((r) => r.name === name);
  if (!rule) throw new Error(`markdown-it has no rule named "${name}"`);
  return rule.fn;
}
