// markdown-it keeps the rules of each chain in the private `__rules__` list ({ name, enabled, fn }),
// and offers no way to get a rule back or to run part of a chain. Reading a long text slice by
// slice and wrapping a plugin's rule need both; this is the one place that reads the list.
// markdownItRules.test.ts fails when a new version of markdown-it changes it.

import type MarkdownIt from 'markdown-it';

/** A rule of a chain as markdown-it keeps it. */
export interface RuleEntry<F> {
  name: string;
  enabled: boolean;
  fn: F;
}

type Ruler = MarkdownIt['core']['ruler'] | MarkdownIt['block']['ruler'] | MarkdownIt['inline']['ruler'];

function entriesOf<F>(ruler: Ruler): RuleEntry<F>[] {
  const rules = (ruler as unknown as { __rules__?: RuleEntry<F>[] }).__rules__;
  if (!Array.isArray(rules)) throw new Error('markdown-it keeps no rule list where this program expects one');
  return rules;
}

/** The rule function registered under `name` in `ruler`. */
export function ruleNamed<F>(ruler: Ruler, name: string): F {
  const rule = entriesOf<F>(ruler).find((r) => r.name === name);
  if (!rule) throw new Error(`markdown-it has no rule named "${name}"`);
  return rule.fn;
}

/** The enabled rules of `ruler`, in the order markdown-it runs them. */
export function enabledRules<F>(ruler: Ruler): RuleEntry<F>[] {
  return entriesOf<F>(ruler).filter((r) => r.enabled);
}
