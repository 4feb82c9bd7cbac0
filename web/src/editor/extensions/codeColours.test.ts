import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, test } from 'vitest';

// The editor's style sheet colours the highlighter's token classes with the
// export page's palettes: light, and dark for the dark and midnight themes.
const sheet = readFileSync(resolve(import.meta.dirname, '../editorSurface.css'), 'utf8');

/** The colour a token of `tokenClass` gets under `theme`, resolving the sheet's custom properties. */
function tokenColour(theme: string, tokenClass: string): string {
  const style = document.createElement('style');
  style.textContent = sheet;
  document.head.append(style);
  document.documentElement.setAttribute('data-theme', theme);
  const surface = document.createElement('div');
  surface.className = 'ProseMirror';
  surface.innerHTML = `<pre><code><span class="${tokenClass}">x</span></code></pre>`;
  document.body.append(surface);
  try {
    const colour = getComputedStyle(surface.querySelector('span')!).color;
    const variable = /^var\((--[\w-]+)\)$/.exec(colour.trim());
    return variable ? getComputedStyle(surface).getPropertyValue(variable[1]).trim() : colour;
  } finally {
    surface.remove();
    style.remove();
    document.documentElement.removeAttribute('data-theme');
  }
}

const light = { keyword: '#a626a4', string: '#50a14f', comment: '#a0a1a7', number: '#986801', title: '#4078f2' };
const dark = { keyword: '#c678dd', string: '#98c379', comment: '#7f848e', number: '#d19a66', title: '#61afef' };

const tokens: [string, keyof typeof light][] = [
  ['hljs-keyword', 'keyword'],
  ['hljs-selector-tag', 'keyword'],
  ['hljs-literal', 'keyword'],
  ['hljs-string', 'string'],
  ['hljs-attr', 'string'],
  ['hljs-comment', 'comment'],
  ['hljs-number', 'number'],
  ['hljs-title', 'title'],
  ['hljs-title function_', 'title'],
  ['hljs-built_in', 'title'],
];

describe('code colours', () => {
  test.each(
    (['light', 'dark', 'midnight'] as const).flatMap((theme) =>
      tokens.map(([cls, colour]) => [theme, cls, (theme === 'light' ? light : dark)[colour]] as const),
    ),
  )('%s: %s', (theme, cls, expected) => {
    expect(tokenColour(theme, cls)).toBe(expected);
  });
});
