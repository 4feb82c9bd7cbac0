// Documents built to be hard on the editor: each made of one construct repeated far past what a
// writer types, generated when used (never kept as files). The end-to-end tests open them and the
// benchmark times them.

/** `n` columns, a header row, the alignment row and `rows` body rows. */
function wideTable(columns, rows) {
  const row = (cell) => `|${Array.from({ length: columns }, (_, i) => cell(i)).join('|')}|\n`;
  const body = Array.from({ length: rows }, (_, r) => row((i) => `c${r}x${i}`));
  return [row((i) => `h${i}`), row(() => '---'), ...body].join('');
}

/**
 * The documents, each {name, text(), shows, sourceMode}: `shows` is text the start of the first
 * screen holds once it is up (in the source view when `sourceMode`).
 */
export const heavyDocuments = [
  { name: 'backticks.md', text: () => `${'`'.repeat(100000)}${'`a'.repeat(25000)}\n`, shows: '````' },
  { name: 'wide-table.md', text: () => wideTable(5000, 12), shows: 'h0' },
  {
    name: 'definitions.md',
    text: () => `Intro\n\n${Array.from({ length: 25000 }, (_, i) => `[reference-${i}]: https://example.com/a/page/${i} "Title ${i}"\n`).join('')}`,
    shows: 'Intro',
  },
  { name: 'one-line.md', text: () => `${'word '.repeat(210000).trimEnd()}\n`, shows: 'word word', sourceMode: true },
  { name: 'one-word.md', text: () => `${'a'.repeat(1100000)}\n`, shows: 'aaaa' },
];

/** HTML of `depth` nested divs, each opening with a line of text: a paste that nests far deeper than any page. */
export const nestedDivs = (depth = 10000) => `${Array.from({ length: depth }, (_, i) => `<div>level ${i} `).join('')}deep${'</div>'.repeat(depth)}`;

/** The surface the active tab shows ("source" or "formatted", null before either is up) and the start of its text. */
export const firstScreen = (browser) =>
  browser.execute(() => {
    const tab = document.querySelector('.document-tab:not(.document-tab--hidden)');
    const source = tab?.querySelector('.source-view .cm-content');
    if (source) return { surface: 'source', text: source.textContent.slice(0, 40) };
    const view = tab?.querySelector('.ProseMirror[contenteditable=true]');
    return { surface: view ? 'formatted' : null, text: view?.textContent.slice(0, 40) ?? '' };
  });

/** Whether `shown` (from `firstScreen`) is the first screen of `document`. */
export const showsFirstScreen = (shown, { shows, sourceMode = false }) =>
  shown.surface === (sourceMode ? 'source' : 'formatted') && shown.text.includes(shows);
