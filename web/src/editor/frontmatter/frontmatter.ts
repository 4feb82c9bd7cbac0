import { nodeWriters } from '../markdown/writerRules';
import { createSourceTextBlock } from '../nodes/sourceTextBlock';
import { setupFrontmatter } from './frontmatterRule';

/** The frontmatter block at the top of a file, between two "---" lines. */
export const Frontmatter = createSourceTextBlock({
  name: 'frontmatter',
  dataAttribute: 'data-frontmatter',
  className: 'lq-frontmatter',
  serialize: nodeWriters.frontmatter,
  setup: setupFrontmatter,
});
