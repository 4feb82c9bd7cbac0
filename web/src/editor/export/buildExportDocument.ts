import { escapeHtml } from '../base/escapeHtml';
import { sanitizeExportBody } from './sanitizeExportBody';

export type ExportTheme = 'light' | 'dark';
export type PaperSize = 'a4' | 'letter';

export interface ExportOptions {
  title: string;
  theme: ExportTheme;
  paperSize: PaperSize;
  /** The page opens the print dialog once loaded. */
  autoPrint?: boolean;
}

export interface ExportPalette {
  bg: string;
  text: string;
  muted: string;
  border: string;
  codeBg: string;
  link: string;
  blockquoteBorder: string;
  tableHeaderBg: string;
  hljsKeyword: string;
  hljsString: string;
  hljsComment: string;
  hljsNumber: string;
  hljsTitle: string;
}

/** The colours of an exported page, per theme. */
export const exportPalettes: Readonly<Record<ExportTheme, ExportPalette>> = {
  light: {
    bg: '#ffffff',
    text: '#1d1d1f',
    muted: '#6e6e73',
    border: '#e5e5e3',
    codeBg: '#f2f2f1',
    link: '#2563eb',
    blockquoteBorder: '#d8d8d6',
    tableHeaderBg: '#f7f7f6',
    hljsKeyword: '#a626a4',
    hljsString: '#50a14f',
    hljsComment: '#a0a1a7',
    hljsNumber: '#986801',
    hljsTitle: '#4078f2',
  },
  dark: {
    bg: '#1a1a1c',
    text: '#e7e7ea',
    muted: '#9a9aa1',
    border: '#33333a',
    codeBg: '#26262a',
    link: '#5b8dfa',
    blockquoteBorder: '#3c3c42',
    tableHeaderBg: '#232326',
    hljsKeyword: '#c678dd',
    hljsString: '#98c379',
    hljsComment: '#7f848e',
    hljsNumber: '#d19a66',
    hljsTitle: '#61afef',
  },
};

const paperNames: Readonly<Record<PaperSize, string>> = { a4: 'A4', letter: 'Letter' };

const textFonts = '-apple-system, "Segoe UI", system-ui, "Helvetica Neue", Arial, sans-serif';
const codeFonts = '"SF Mono", "JetBrains Mono", Menlo, Consolas, monospace';

function styleSheet(c: ExportPalette, paperSize: PaperSize): string {
  return `
@page { size: ${paperNames[paperSize] ?? 'A4'}; margin: 2cm; }
body { margin: 0; padding: 3rem 1.5rem; background: ${c.bg}; color: ${c.text}; font-family: ${textFonts}; font-size: 16px; line-height: 1.7; }
main { max-width: 880px; margin: 0 auto; }
h1, h2, h3, h4, h5, h6 { font-weight: 600; line-height: 1.25; }
a { color: ${c.link}; }
blockquote { margin: 0; padding-left: 1em; border-left: 3px solid ${c.blockquoteBorder}; color: ${c.muted}; }
code { font-family: ${codeFonts}; background: ${c.codeBg}; padding: 0.15em 0.35em; border-radius: 4px; font-size: 0.9em; }
pre { background: ${c.codeBg}; padding: 0.9em 1em; border-radius: 8px; overflow-x: auto; }
pre code { background: none; padding: 0; }
pre.lq-raw-html, pre.lq-frontmatter { background: none; border-radius: 0; color: ${c.muted}; }
pre.lq-raw-html { border-left: 2px solid ${c.blockquoteBorder}; padding: 0 0 0 0.8em; }
pre.lq-frontmatter { border-bottom: 1px solid ${c.blockquoteBorder}; padding: 0 0 0.7em; }
.lq-raw-html-inline { font-family: ${codeFonts}; font-size: 0.9em; color: ${c.muted}; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 1px solid ${c.border}; padding: 0.45em 0.7em; text-align: left; }
th { background: ${c.tableHeaderBg}; }
img { max-width: 100%; }
hr { border: none; border-top: 1px solid ${c.border}; }
ul[data-type="taskList"] { list-style: none; padding-left: 0.2em; }
.hljs-keyword, .hljs-selector-tag, .hljs-literal { color: ${c.hljsKeyword}; }
.hljs-string, .hljs-attr { color: ${c.hljsString}; }
.hljs-comment { color: ${c.hljsComment}; font-style: italic; }
.hljs-number { color: ${c.hljsNumber}; }
.hljs-title, .hljs-title.function_, .hljs-built_in { color: ${c.hljsTitle}; }
`;
}

const printScript = '<script>window.addEventListener("load", function () { window.print(); });</script>';

/**
 * A standalone page around the document's HTML, with its own style sheet. The body keeps no
 * script, no event-handler attribute and no live script or data link, whatever it was given;
 * the only script a page may carry is the print call of `autoPrint`.
 */
export function buildExportDocument(bodyHtml: string, options: ExportOptions): string {
  const palette = exportPalettes[options.theme] ?? exportPalettes.light;
  const lines = [
    '<!doctype html>',
    '<html lang="en">',
    '<head>',
    '<meta charset="utf-8" />',
    '<meta name="viewport" content="width=device-width, initial-scale=1" />',
    `<title>${escapeHtml(options.title)}</title>`,
    `<style>${styleSheet(palette, options.paperSize)}</style>`,
    '</head>',
    '<body>',
    '<main>',
    sanitizeExportBody(bodyHtml),
    options.autoPrint ? '</main>\n' + printScript : '</main>',
    '</body>',
    '</html>',
  ];
  return lines.join('\n') + '\n';
}
