// The code highlighter and its grammars, loaded apart from the page's first script (see codeLanguages.ts).
import { createLowlight } from 'lowlight';
import bash from 'highlight.js/lib/languages/bash';
import c from 'highlight.js/lib/languages/c';
import cpp from 'highlight.js/lib/languages/cpp';
import css from 'highlight.js/lib/languages/css';
import go from 'highlight.js/lib/languages/go';
import java from 'highlight.js/lib/languages/java';
import javascript from 'highlight.js/lib/languages/javascript';
import json from 'highlight.js/lib/languages/json';
import markdown from 'highlight.js/lib/languages/markdown';
import python from 'highlight.js/lib/languages/python';
import rust from 'highlight.js/lib/languages/rust';
import sql from 'highlight.js/lib/languages/sql';
import typescript from 'highlight.js/lib/languages/typescript';
import xml from 'highlight.js/lib/languages/xml';
import yaml from 'highlight.js/lib/languages/yaml';
import type { LanguageFn } from 'highlight.js';

/** The code-block languages: grammar name, then every name that selects it. */
export const codeLanguageNames: readonly (readonly [string, LanguageFn, readonly string[]])[] = [
  ['bash', bash, ['bash', 'shell']],
  ['c', c, ['c']],
  ['cpp', cpp, ['cpp']],
  ['css', css, ['css']],
  ['go', go, ['go']],
  ['xml', xml, ['html', 'xml']],
  ['java', java, ['java']],
  ['javascript', javascript, ['javascript', 'js', 'jsx']],
  ['json', json, ['json']],
  ['markdown', markdown, ['markdown', 'md']],
  ['python', python, ['python', 'py']],
  ['rust', rust, ['rust', 'rs']],
  ['sql', sql, ['sql']],
  ['typescript', typescript, ['typescript', 'ts', 'tsx']],
  ['yaml', yaml, ['yaml', 'yml']],
];

/** The grammar without the aliases highlight.js gives it, so only our names select it. */
function withoutAliases(grammar: LanguageFn): LanguageFn {
  return (hljs) => {
    const language = grammar(hljs);
    delete language.aliases;
    return language;
  };
}

/** Registers the 15 grammars under their 25 names in `lowlight`. */
export function registerCodeGrammars(lowlight: ReturnType<typeof createLowlight>): void {
  for (const [name, grammar, names] of codeLanguageNames) {
    if (lowlight.registered(name)) continue;
    lowlight.register(name, withoutAliases(grammar));
    const aliases = names.filter((n) => n !== name);
    if (aliases.length) lowlight.registerAlias(name, aliases);
  }
}

/** A highlighter with the grammars registered. */
export function createCodeLanguages(): ReturnType<typeof createLowlight> {
  const lowlight = createLowlight();
  registerCodeGrammars(lowlight);
  return lowlight;
}
