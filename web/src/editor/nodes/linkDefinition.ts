import { nodeWriters } from '../markdown/writerRules';
import { setupLinkDefinitions } from '../markdown/linkDefinitions';
import { createSourceTextBlock } from './sourceTextBlock';

/**
 * A link reference definition no link uses ("[label]: address", or a note written as
 * "[//]: # (note)"), kept and shown as its source text, looking like other source kept as written.
 */
export const LinkDefinition = createSourceTextBlock({
  name: 'linkDefinition',
  dataAttribute: 'data-link-definition',
  className: 'lq-raw-html lq-link-definition',
  serialize: nodeWriters.linkDefinition,
  setup: setupLinkDefinitions,
});
