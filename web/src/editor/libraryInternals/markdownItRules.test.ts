import MarkdownIt from 'markdown-it';
import type StateCore from 'markdown-it/lib/rules_core/state_core.mjs';
import { describe, expect, test } from 'vitest';
import { enabledRules, ruleNamed } from './markdownItRules';

// What markdown-it's private rule lists are relied on to keep as they are.
describe("markdown-it's rule lists", () => {
  test('the core chain lists its rules by name in the order they run, disabled ones marked', () => {
    const md = new MarkdownIt().disable('replacements');
    expect(enabledRules(md.core.ruler).map((r) => r.name)).toEqual(['normalize', 'block', 'inline', 'linkify', 'smartquotes', 'text_join']);
  });

  test('running the enabled core rules in order reads a text as the parser does', () => {
    const md = new MarkdownIt({ linkify: true });
    const text = '# Title\n\nSome *text* with www.example.com and "quotes".\n\n- item\n';
    const state = new md.core.State(text, md, {});
    for (const rule of enabledRules<(state: StateCore) => void>(md.core.ruler)) rule.fn(state);
    expect(state.tokens).toEqual(md.parse(text, {}));
  });

  test('a rule is found by its name in every chain, and a missing one is named', () => {
    const md = new MarkdownIt();
    expect(typeof ruleNamed(md.block.ruler, 'html_block')).toBe('function');
    expect(typeof ruleNamed(md.inline.ruler, 'html_inline')).toBe('function');
    expect(() => ruleNamed(md.core.ruler, 'no_such_rule')).toThrow('markdown-it has no rule named "no_such_rule"');
  });
});
