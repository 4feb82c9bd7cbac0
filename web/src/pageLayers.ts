// The order the pages are built in, read by the import test (which holds every import to it) and
// by the test of the project's map (which holds ARCHITECTURE.md to it). Nothing in a page imports it.

/** Each folder of web/src with the folders it may import from. */
export const pageLayers: Readonly<Record<string, readonly string[]>> = {
  framework: [],
  foundation: ['framework'],
  editor: ['foundation', 'framework'],
  'editor-window': ['editor', 'foundation', 'framework'],
  settings: ['editor', 'foundation', 'framework'],
  'drag-ghost': ['editor', 'foundation', 'framework'],
};

/**
 * The folders of web/src/editor from the bottom up ('.' is the editor's own top files: the
 * assembled editor, the source view and the port to the document). A file imports only from its
 * own folder and the folders before it, so no two folders reach into each other. Tests and the
 * test helpers in `test` may import from any folder.
 */
export const editorFolders: readonly string[] = [
  'base',
  'libraryInternals',
  'decorations',
  'syntaxMarkers',
  'markdown',
  'nodes',
  'frontmatter',
  'rawHtml',
  'oversized',
  'links',
  'lists',
  'tables',
  'extensions',
  'viewport',
  'search',
  'spelling',
  'syntaxReveal',
  'pairedInsertion',
  'modes',
  'formatting',
  'image',
  'export',
  '.',
  'fidelity',
  'test',
];
