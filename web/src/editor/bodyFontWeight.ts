// The weight of the document's body text. The surface's light 350 is drawn exactly only by a
// variable face; Linux system faces are static, and for 350 the browser picks their Light or
// ExtraLight face, which reads thin and grey. Those get the regular weight.

/** The built-in variable families that draw any weight within their range. */
const variableFamilies = new Set(['inter', 'source serif 4', 'literata', 'manrope', 'montserrat']);

/** The first family of a font-family list, unquoted and in lower case. */
function firstFamily(fontFamily: string): string {
  const first = fontFamily.split(',')[0] ?? '';
  return first.trim().replace(/^["']|["']$/g, '').toLowerCase();
}

/** 350 when the document's face is one of the built-in variable faces, else 400. */
export function bodyFontWeight(fontFamily: string): number {
  return variableFamilies.has(firstFamily(fontFamily)) ? 350 : 400;
}
