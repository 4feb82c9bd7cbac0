// The content security policy every page carries: the second line of defence
// behind showing raw HTML as text. A page runs only its own scripts (no inline
// script, no eval), shows no frames, plugins or forms, and loads only what it
// really uses.

/** The policy's directives, in the order they are written. */
export const contentSecurityPolicyDirectives: readonly (readonly [string, ...string[]])[] = [
  ['default-src', "'none'"],
  ['script-src', "'self'"],
  // React and ProseMirror set style attributes, and the editor adds a style element of its own.
  ['style-src', "'self'", "'unsafe-inline'"],
  // The pages' own fonts and images; a document's local images through the image scheme, its
  // embedded and pasted images, and its images on the web.
  ['font-src', "'self'"],
  ['img-src', "'self'", 'lq-image:', 'data:', 'blob:', 'https:', 'http:'],
  // Long replies of the host, the image scheme, the webview's blob of a pasted picture, and the
  // install ping (its host is a setting of the build; images from the web can reach any host anyway).
  ['connect-src', "'self'", 'lq-image:', 'blob:', 'https:'],
  ['frame-src', "'none'"],
  ['child-src', "'none'"],
  ['worker-src', "'none'"],
  ['object-src', "'none'"],
  ['base-uri', "'none'"],
  ['form-action', "'none'"],
];

/** The policy as the content of its meta element. */
export function contentSecurityPolicy(): string {
  return contentSecurityPolicyDirectives.map((d) => d.join(' ')).join('; ');
}
