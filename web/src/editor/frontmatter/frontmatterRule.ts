import type MarkdownIt from 'markdown-it';
import type StateBlock from 'markdown-it/lib/rules_block/state_block.mjs';
import { onceFor } from '../markdown/markdownItOnce';

function lineText(state: StateBlock, line: number): string {
  return state.src.slice(state.bMarks[line] + state.tShift[line], state.eMarks[line]);
}

/**
 * A "---" line at the very top, the lines up to the next "---" line, and
 * that line. Interrupts nothing; without a closing line it is not frontmatter.
 */
function frontmatterRule(state: StateBlock, startLine: number, endLine: number, silent: boolean): boolean {
  if (startLine !== 0 || state.tokens.length > 0) return false;
  if (lineText(state, 0) !== '---') return false;
  let close = -1;
  for (let line = 1; line < endLine; line++) {
    if (lineText(state, line) === '---') {
      close = line;
      break;
    }
  }
  if (close < 0) return false;
  if (silent) return true;
  const lines: string[] = [];
  for (let line = 1; line < close; line++) lines.push(state.src.slice(state.bMarks[line], state.eMarks[line]));
  const token = state.push('frontmatter', '', 0);
  token.content = lines.join('\n');
  token.map = [0, close + 1];
  token.block = true;
  state.line = close + 1;
  return true;
}

export function setupFrontmatter(md: MarkdownIt): void {
  onceFor(md, 'frontmatter', () => {
    md.block.ruler.before('table', 'frontmatter', frontmatterRule);
  });
}
