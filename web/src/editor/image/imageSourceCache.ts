import { allowImageFile } from '../../foundation/ipc';
import { imageUrlForPath } from '../../framework/imageUrl';

/**
 * The display address of each local image file, asked of the host once per path for the whole
 * page; views of the same path share one request. A failed request removes its own entry, so a
 * later view asks again.
 */
export const imageSourceCache = new Map<string, Promise<string | null>>();

/** The address under which the page may show the file at `path`, or null when the host refuses it. */
export function imageAddressForFile(path: string): Promise<string | null> {
  const known = imageSourceCache.get(path);
  if (known) return known;
  const request = allowImageFile(path).then(
    (allowed) => (typeof allowed === 'string' && allowed !== '' ? imageUrlForPath(allowed) : null),
    () => {
      if (imageSourceCache.get(path) === request) imageSourceCache.delete(path);
      return null;
    },
  );
  imageSourceCache.set(path, request);
  return request;
}
