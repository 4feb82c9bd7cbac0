// Addresses of local images served by the host's image scheme.

/** The scheme under which the host serves the image files it has allowed. */
export const IMAGE_SCHEME = 'lq-image';

/**
 * The address of a local file for an image's source. `path` is the canonical
 * path that allow_image_file answered; every byte outside the unreserved set
 * is percent-encoded, so spaces, "#", "?" and non-ASCII names survive.
 */
export function imageUrlForPath(path: string): string {
  const absolute = path.startsWith('/') ? path : `/${path}`;
  const encoded = absolute
    .split('/')
    .map((segment) => encodeURIComponent(segment).replace(/[!'()*]/g, (c) => `%${c.charCodeAt(0).toString(16).toUpperCase()}`))
    .join('/');
  return `${IMAGE_SCHEME}://localhost${encoded}`;
}
