import { nodeWriters } from '../markdown/writerRules';
import { createSourceTextBlock } from './sourceTextBlock';
import { setupOversizedBlocks } from '../markdown/oversizedBlockRules';

/**
 * A block too large to lay out as structure (a table thousands of columns wide, a paragraph of
 * thousands of inline pieces), kept and shown as its Markdown text and written back as it stands.
 */
export const OversizedBlock = createSourceTextBlock({
  name: 'oversizedBlock',
  dataAttribute: 'data-oversized',
  className: 'lq-oversized',
  serialize: nodeWriters.oversizedBlock,
  setup: setupOversizedBlocks,
});
