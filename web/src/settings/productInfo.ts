// What the settings page says about the program itself.

export const productName = 'LumenQuill';
export const productTagline = 'Markdown, beautifully quiet';
export const websiteUrl = 'https://lumenquill.app';

export interface ProductInfo {
  name: string;
  tagline: string;
  version: string;
  websiteUrl: string;
}

export function productInfo(version: string): ProductInfo {
  return { name: productName, tagline: productTagline, version, websiteUrl };
}

/** The logo's alternative text: the name and the tagline. */
export const logoAlt = `${productName} -- ${productTagline}`;
