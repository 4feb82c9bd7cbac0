import type MarkdownIt from 'markdown-it';
import type StateBlock from 'markdown-it/lib/rules_block/state_block.mjs';
import type StateInline from 'markdown-it/lib/rules_inline/state_inline.mjs';
import { isSizedImageTag } from '../markdown/imageMarkdown';
import { ruleNamed } from '../libraryInternals/markdownItRules';
import { onceFor } from '../markdown/markdownItOnce';

type BlockRule = (state: StateBlock, startLine: number, endLine: number, silent: boolean) => boolean;
type InlineRule = (state: StateInline, silent: boolean) => boolean;

/**
 * Raw HTML is kept as source text, never interpreted: markdown-it's own
 * HTML rules find it, and their tokens are re-typed so the reader keeps
 * them as source text. Only a lone img tag with a size stays HTML, and
 * becomes an image.
 */
export function setupRawHtml(md: MarkdownIt): void {
  md.set({ html: true });
  onceFor(md, 'rawHtml', () => {
    const htmlBlock = ruleNamed<BlockRule>(md.block.ruler, 'html_block');
    const htmlInline = ruleNamed<InlineRule>(md.inline.ruler, 'html_inline');
    md.block.ruler.before(
      'html_block',
      'rawHtmlBlock',
      (state, startLine, endLine, silent) => {
        const first = state.tokens.length;
        if (!htmlBlock(state, startLine, endLine, silent)) return false;
        for (let i = first; i < state.tokens.length; i++) {
          const t = state.tokens[i];
          if (t.type === 'html_block' && !isSizedImageTag(t.content)) t.type = 'rawHtmlBlock';
        }
        return true;
      },
      { alt: ['paragraph', 'reference', 'blockquote'] },
    );
    md.inline.ruler.before('html_inline', 'rawHtmlInline', (state, silent) => {
      const first = state.tokens.length;
      if (!htmlInline(state, silent)) return false;
      for (let i = first; i < state.tokens.length; i++) {
        const t = state.tokens[i];
        if (t.type === 'html_inline' && !isSizedImageTag(t.content)) t.type = 'rawHtmlInline';
      }
      return true;
    });
  });
}
